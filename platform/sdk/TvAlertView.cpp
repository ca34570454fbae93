/*
 * Forwards script alerts to the shell bridge. These methods take the message first, while the
 * bridge takes the title first, so each call swaps the two.
 */
#include "platform/sdk/TvAlertView.h"

#include <string>

#include "platform/shell/ShellBridge.h"

namespace tavrin {

namespace {
// Building a std::string from a null pointer is undefined, so null becomes "" here.
std::string text(const char* s) { return s ? s : ""; }
}  // namespace

void TvAlertView::alert(const char* message, const char* title) {
    corvel::shellBridge()->alert(text(title), text(message));
}

void TvAlertView::alertWithOneButton(const char* message, const char* title, const char* buttonTitle, int tag) {
    corvel::shellBridge()->alertWithOneButton(text(title), text(message), text(buttonTitle), tag);
}

void TvAlertView::alertWithTwoButton(const char* message, const char* title, const char* button1, int tag1,
                                     const char* button2, int tag2) {
    corvel::shellBridge()->alertWithTwoButton(text(title), text(message), text(button1), tag1, text(button2), tag2);
}

}  // namespace tavrin
