/*
 * Registers a handler that stores each message box instead of showing it.
 */
#include "testsupport/MessageBoxCapture.h"

#include "engine/base/Log.h"

namespace corvel_test {

MessageBoxCapture::MessageBoxCapture() {
    // The handler receives the text first, but Box starts with the title.
    engine::setMessageBoxHandler(
        [this](const std::string& text, const std::string& title) { shown.push_back({title, text}); });
}

MessageBoxCapture::~MessageBoxCapture() { engine::setMessageBoxHandler(nullptr); }

}  // namespace corvel_test
