/*
 * Passes text-entry requests to a single process-wide handler and guards the way back: the
 * caller's callback is wrapped so that it runs at most once and gets text cut to the maximum
 * length.
 */
#include "engine/text/TextEntryDialog.h"

#include "engine/base/Log.h"
#include "engine/text/TextAlignment.h"

#include <memory>

namespace engine {

namespace {
TextEntryHandler& handler() {
    // Never deleted, so the handler stays usable while other static objects are destroyed at exit.
    static auto* h = new TextEntryHandler();
    return *h;
}
}  // namespace

void setTextEntryDialogHandler(TextEntryHandler h) { handler() = std::move(h); }
bool hasTextEntryDialogHandler() { return static_cast<bool>(handler()); }

bool showTextEntryDialog(const TextEntryRequest& request, TextEntryCallback done) {
    TextEntryHandler h = handler();  // a handler may replace itself while it runs
    if (!h) {
        log("TextEntryDialog: no text-entry dialog on this platform");
        return false;
    }
    int maxLength = request.maxLength;
    // One answer per request, even if the platform calls back twice.
    auto answered = std::make_shared<bool>(false);
    // Captures copies only, so the answer may arrive after this function has returned.
    h(request, [done, maxLength, answered](const std::string& text) {
        if (*answered) return;
        *answered = true;
        if (done) done(maxLength > 0 ? utf8Prefix(text, (size_t)maxLength) : text);
    });
    // True means the handler was called, not that text was entered.
    return true;
}

bool showTextEntryDialog(const std::string& prompt, const std::string& text, int inputMode, int inputFlag,
                         int returnType, int maxLength, TextEntryCallback done) {
    TextEntryRequest r;
    r.prompt = prompt;
    r.text = text;
    r.inputMode = inputMode;
    r.inputFlag = inputFlag;
    r.returnType = returnType;
    r.maxLength = maxLength;
    return showTextEntryDialog(r, std::move(done));
}

}  // namespace engine
