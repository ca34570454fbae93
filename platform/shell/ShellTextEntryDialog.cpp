/*
 * Connects the engine's text entry requests to the shell's edit dialog by copying them field by
 * field.
 */
#include "platform/shell/ShellTextEntryDialog.h"

#include "engine/text/TextEntryDialog.h"
#include "platform/shell/ShellBridge.h"

namespace corvel {

void installShellTextEntryDialog() {
    engine::setTextEntryDialogHandler([](const engine::TextEntryRequest& request, engine::TextEntryCallback done) {
        EditTextDialogRequest shown;
        shown.title = request.prompt;
        shown.text = request.text;
        shown.inputMode = request.inputMode;
        shown.inputFlag = request.inputFlag;
        shown.returnType = request.returnType;
        shown.maxLength = request.maxLength;
        // The bridge is looked up for each dialog, so one installed after this handler is used
        // too.
        shellBridge()->showEditTextDialog(shown, std::move(done));
    });
}

}  // namespace corvel
