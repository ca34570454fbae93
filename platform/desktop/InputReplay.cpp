/*
 * Reads a script of timed input events into a map from frame number to that frame's events, to be
 * looked up one frame at a time. Loading a file only gathers its bytes, up to a limit, and hands
 * them to the same parser. Each parse starts empty and stops at the first bad line; events from
 * the lines before it stay stored, so callers have to heed the false result.
 */
#include "platform/desktop/InputReplay.h"

#include <fstream>
#include <sstream>

namespace corvel {

namespace {
constexpr size_t kMaxReplayBytes = 16 * 1024 * 1024;
}

bool InputReplay::parse(const std::string& text, std::string& error) {
    m_byFrame.clear();
    m_count = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        ReplayEvent e;
        std::string kind, extra;
        if (!(fields >> e.frame >> kind)) {
            error = "line " + std::to_string(lineNo) + ": expected 'FRAME EVENT ...'";
            return false;
        }
        if (kind == "text" || kind == "type") {
            e.kind = kind == "text" ? ReplayEvent::Kind::Text : ReplayEvent::Kind::Type;
            // Everything after the word and one separating space, as typed.
            size_t at = line.find(kind, start);
            // "5 text  hi" with two spaces leaves "  hi" here and " hi" in the end; "5 text" alone
            // gives an empty answer.
            std::string rest = line.substr(at + kind.size());
            // getline splits at \n only, so CRLF files leave a \r at the end.
            if (!rest.empty() && rest.back() == '\r') rest.pop_back();
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
            e.text = rest;
        } else if (kind == "background" || kind == "foreground" || kind == "backspace") {
            e.kind = kind == "background"   ? ReplayEvent::Kind::Background
                     : kind == "foreground" ? ReplayEvent::Kind::Foreground
                                            : ReplayEvent::Kind::Backspace;
            if (fields >> extra) {
                error = "line " + std::to_string(lineNo) + ": '" + kind + "' takes no arguments";
                return false;
            }
        } else {
            if (kind == "down") e.kind = ReplayEvent::Kind::Down;
            else if (kind == "move") e.kind = ReplayEvent::Kind::Move;
            else if (kind == "up") e.kind = ReplayEvent::Kind::Up;
            else if (kind == "cancel") e.kind = ReplayEvent::Kind::Cancel;
            else {
                error = "line " + std::to_string(lineNo) + ": unknown event '" + kind + "'";
                return false;
            }
            // The read into `extra` has to fail: a further word after Y makes the line an error.
            if (!(fields >> e.id >> e.x >> e.y) || (fields >> extra)) {
                error = "line " + std::to_string(lineNo) + ": expected 'FRAME down|move|up|cancel ID X Y'";
                return false;
            }
        }
        if (e.frame < 0 || e.id < 0) {
            error = "line " + std::to_string(lineNo) + ": frame and id must not be negative";
            return false;
        }
        m_byFrame[e.frame].push_back(e);
        ++m_count;
    }
    return true;
}

// If the file can't be opened or is too large, parse isn't reached and events loaded earlier stay
// in place.
bool InputReplay::loadFile(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open input file " + path;
        return false;
    }
    std::string text;
    char buf[65536];
    // The last block is usually short: read fails, but gcount is above 0, so the tail is still
    // appended.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        text.append(buf, static_cast<size_t>(f.gcount()));
        if (text.size() > kMaxReplayBytes) {
            error = "input file " + path + " is larger than 16 MiB";
            return false;
        }
    }
    return parse(text, error);
}

std::vector<ReplayEvent> InputReplay::eventsForFrame(long frame) const {
    auto it = m_byFrame.find(frame);
    if (it == m_byFrame.end()) return {};
    return it->second;
}

long InputReplay::lastFrame() const { return m_byFrame.empty() ? -1 : m_byFrame.rbegin()->first; }

}  // namespace corvel
