/*
 * Turns the argument list into a RunnerOptions value, or into a message for the user. The first
 * argument becomes the command; each later one is tried against the flag table, then against the
 * options that take a value, and what is left over is kept as a positional. The positionals get
 * their fields after the loop, once the whole line has been read. Helpers report failure by
 * returning false with `error` set, and the half-filled options are then dropped.
 */
#include "platform/desktop/RunnerOptions.h"

#include <cerrno>
#include <cstdlib>

namespace corvel {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Both the usage text and parseSize read it, so a new row is accepted and listed in the
// help at once.
const std::vector<SizePreset>& sizePresets() {
    static const std::vector<SizePreset> presets = {
        {"iphone4", 640, 960},           {"iphone5", 640, 1136},
        {"iphone6", 750, 1334},          {"fullhd", 1080, 1920},
        {"fullhd-landscape", 1920, 1080}, {"tablet", 1536, 2048},
        {"tablet-landscape", 2048, 1536}, {"desktop", 960, 640},
    };
    return presets;
}

std::string runnerUsage() {
    std::string text =
        "usage: corvel run PACKAGE_DIR [options]\n"
        "       corvel pack SRC OUT [--encrypt] [--compress]\n"
        "       corvel mc convert|inspect ...   (movie clip files; 'corvel mc' for its usage)\n"
        "\n"
        "run options:\n"
        "  --headless         render off screen (no window)\n"
        "  --size WxH|NAME    frame size in pixels, or a preset:";
    for (const SizePreset& p : sizePresets()) {
        text += " ";
        text += p.name;
    }
    text +=
        "\n"
        "  --frames N         run N frames, then exit 0\n"
        "  --screenshot FILE  write a PNG of the last frame\n"
        "  --input FILE       replay input, a line an event: 'FRAME down|move|up|cancel ID X Y',\n"
        "                     'FRAME background|foreground', 'FRAME text ANSWER',\n"
        "                     'FRAME type TEXT', 'FRAME backspace' (see the README)\n"
        "  --keyboard-height POINTS  height of the headless soft keyboard\n"
        "  --data DIR         writable directory\n"
        "  --shell FILE       JSON answers of the platform shell\n"
        "  --settings FILE    JSON build settings overriding the built-in ones\n"
        "  --strict           exit non-zero after an uncaught script error\n"
        "  --print            send the scripts' print() to standard output\n";
    return text;
}

namespace {

// Accepts text that is a decimal number through to its end: "12" gives 12, while "12abc" stops at
// the 'a' and fails. `out` is written on success alone.
bool parseLong(const std::string& text, long& out) {
    // For empty text strtol returns 0 with `end` on the terminator, which would pass the test
    // below as a valid 0. A size such as "x480" gets here with an empty width.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so a value left by an earlier call
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    for (const SizePreset& p : sizePresets()) {
        if (text == p.name) {
            w = p.width;
            h = p.height;
            return true;
        }
    }
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long lw = 0, lh = 0;
    // "320x480" splits at index 3 into "320" and "480". Only the first 'x' splits, so "1x2x3"
    // leaves "2x3" as the height, which parseLong refuses.
    if (!parseLong(text.substr(0, x), lw) || !parseLong(text.substr(x + 1), lh)) return false;
    // The range is checked while the values are still long, so the casts below cannot lose digits.
    // "0x10" is width 0 by height 10, not a hexadecimal number, and fails here.
    if (lw <= 0 || lh <= 0 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// Options that switch something on.
struct Flag {
    const char* name;
    // A pointer to member names the field without an object; setFlag applies it to the options it
    // is given, so a new flag needs just a field and a table row.
    bool RunnerOptions::*member;
};
const Flag kFlags[] = {
    {"--headless", &RunnerOptions::headless}, {"--strict", &RunnerOptions::strict},
    {"--print", &RunnerOptions::print},       {"--encrypt", &RunnerOptions::encrypt},
    {"--compress", &RunnerOptions::compress},
};

// Options whose value is a path, kept as given.
struct PathOption {
    const char* name;
    std::string RunnerOptions::*member;
};
const PathOption kPathOptions[] = {
    {"--screenshot", &RunnerOptions::screenshot}, {"--input", &RunnerOptions::inputFile},
    {"--data", &RunnerOptions::dataDir},          {"--shell", &RunnerOptions::shellFile},
    {"--settings", &RunnerOptions::settingsFile},
};

bool setFlag(const std::string& option, RunnerOptions& o) {
    for (const Flag& f : kFlags) {
        if (option == f.name) {
            o.*f.member = true;
            return true;
        }
    }
    return false;
}

// Must agree with setValue: an option named here but not handled there would reach its final
// `return true` with its value dropped.
bool takesValue(const std::string& option) {
    if (option == "--size" || option == "--frames" || option == "--keyboard-height") return true;
    for (const PathOption& p : kPathOptions) {
        if (option == p.name) return true;
    }
    return false;
}

// Sets what an option that takes a value sets; false (and `error` set) when
// the value is not one it accepts.
bool setValue(const std::string& option, const std::string& value, RunnerOptions& o, std::string& error) {
    if (option == "--size") {
        if (parseSize(value, o.width, o.height)) return true;
        error = "bad --size '" + value + "' (WxH or a preset name)";
        return false;
    }
    if (option == "--frames") {
        // The default of -1, meaning no frame limit, cannot be typed. parseLong has already stored
        // a negative number when this test fails, which does no harm because the caller discards
        // `o`.
        if (parseLong(value, o.frames) && o.frames >= 0) return true;
        error = "bad --frames '" + value + "'";
        return false;
    }
    if (option == "--keyboard-height") {
        char* end = nullptr;
        errno = 0;
        const double points = std::strtod(value.c_str(), &end);
        // strtod also reads "nan" and "inf"; NaN fails both comparisons and infinity fails the
        // upper one, so neither gets through.
        if (!value.empty() && errno == 0 && *end == '\0' && points >= 0 && points <= 16384) {
            o.keyboardHeight = static_cast<float>(points);
            return true;
        }
        error = "bad --keyboard-height '" + value + "' (points, 0 to 16384)";
        return false;
    }
    for (const PathOption& p : kPathOptions) {
        if (option == p.name) o.*p.member = value;
    }
    return true;
}

// Gives the command's positional arguments their places.
bool setPositionals(const std::vector<std::string>& positional, RunnerOptions& o, std::string& error) {
    if (o.command == "run") {
        if (positional.size() != 1) {
            error = "run needs exactly one PACKAGE_DIR";
            return false;
        }
        o.packageDir = positional[0];
        return true;
    }
    if (o.command == "pack") {
        if (positional.size() != 2) {
            error = "pack needs SRC and OUT";
            return false;
        }
        o.packSource = positional[0];
        o.packOutput = positional[1];
        return true;
    }
    error = "unknown command '" + o.command + "'";
    return false;
}

}  // namespace

std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    // An empty command line counts as a request for help, not as an error. The help spellings work
    // in first place alone; a later "-h" is an unknown option.
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        o.command = "help";
        return o;
    }
    o.command = args[0];
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (setFlag(a, o)) continue;
        if (takesValue(a)) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + a;
                return std::nullopt;
            }
            // The value is consumed whatever it looks like, so in "--frames -1" the "-1" is
            // reported as a bad frame count and not as an unknown option.
            if (!setValue(a, args[++i], o, error)) return std::nullopt;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            // A lone "-" also lands here, since the option test above asks for more than one
            // character.
            positional.push_back(a);
        }
    }
    // Checking after the loop lets options stand before, between or after the positionals. It also
    // means that a bad option is reported ahead of an unknown command.
    if (!setPositionals(positional, o, error)) return std::nullopt;
    return o;
}

}  // namespace corvel
