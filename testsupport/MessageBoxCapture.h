#pragma once
// Collects the message boxes the engine would show while a test runs.

#include <string>
#include <vector>

namespace corvel_test {

// Takes the engine's message boxes for its lifetime; afterwards they are
// printed again (the engine keeps one handler, so captures do not nest).
class MessageBoxCapture {
public:
    struct Box {
        std::string title;
        std::string text;
    };

    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    std::vector<Box> shown;
};

}  // namespace corvel_test
