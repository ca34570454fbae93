#pragma once
// The platform's modal text-entry dialog. The shell (or the desktop
// window, or a headless runner's script) installs a handler; showing the
// dialog hands it the request and a callback for the entered text.
//
// Input mode, input flag and return type are passed through unchanged;
// their meaning is the platform's (input flag 0 asks for a password
// field). The entered text is cut to the maximum length (in characters)
// when one is given, whatever the platform returned.

#include <functional>
#include <string>

namespace engine {

struct TextEntryRequest {
    std::string prompt;
    std::string text;
    int inputMode = 6;
    int inputFlag = 4;
    int returnType = 1;
    int maxLength = -1;  // ≤ 0: no limit
};

using TextEntryCallback = std::function<void(const std::string& text)>;
using TextEntryHandler = std::function<void(const TextEntryRequest& request, TextEntryCallback done)>;

void setTextEntryDialogHandler(TextEntryHandler handler);
bool hasTextEntryDialogHandler();

// False (and the callback is not called) when no handler is installed.
bool showTextEntryDialog(const TextEntryRequest& request, TextEntryCallback done);
bool showTextEntryDialog(const std::string& prompt, const std::string& text, int inputMode, int inputFlag,
                         int returnType, int maxLength, TextEntryCallback done);

}  // namespace engine
