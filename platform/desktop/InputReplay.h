#pragma once
// Scripted touches for headless runs. One event a line:
//   FRAME down|move|up|cancel ID X Y
//   FRAME background|foreground
//   FRAME text ANSWER...
//   FRAME type TEXT...
//   FRAME backspace
// FRAME counts from 0; X and Y are frame pixels with the origin at the top
// left, as a phone reports them. background and foreground send the app to
// the background and back, as the phone's home button would. text is what
// the player types into the next text-entry dialog (the rest of the line
// after one space; it may be empty). type is typed on the soft keyboard
// into the text field attached to it (the rest of the line, as for text),
// backspace deletes the character before its cursor. Blank lines and lines
// starting with '#' are skipped.

#include <map>
#include <string>
#include <vector>

namespace corvel {

struct ReplayEvent {
    enum class Kind { Down, Move, Up, Cancel, Background, Foreground, Text, Type, Backspace };
    long frame = 0;
    Kind kind = Kind::Down;
    int id = 0;
    float x = 0, y = 0;
    std::string text;  // Text, Type
};

class InputReplay {
public:
    // Parses the text; on the first bad line returns false with the line
    // number and reason in `error`.
    bool parse(const std::string& text, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    // Events of one frame, in file order.
    std::vector<ReplayEvent> eventsForFrame(long frame) const;
    long lastFrame() const;
    size_t size() const { return m_count; }

private:
    std::map<long, std::vector<ReplayEvent>> m_byFrame;
    size_t m_count = 0;
};

}  // namespace corvel
