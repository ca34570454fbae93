#pragma once
// The engine's text-entry dialog shown by the platform shell
// (ShellBridge::showEditTextDialog): the phone's dialog.

namespace corvel {

void installShellTextEntryDialog();

}  // namespace corvel
