/*
 * Runs the command line for movie clip files: it converts JSON animations to the binary form, one
 * at a time or by an index, and prints what a JSON or binary file holds. The arguments are parsed
 * once into Options, then the chosen command checks its own positional count, loads the shared
 * small-key map and only then reads animation data. Results go to `out`, complaints to `err`, and
 * the number handed back up through the commands is the process exit code.
 */
#include "movieclip/tool/MovieClipCommand.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/containers/PlistValue.h"
#include "engine/files/FileUtils.h"
#include "movieclip/convert/TvMovieClipConverter.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/lib/TvTextureInfoLib.h"
#include "movieclip/readers/TvMovieclipInitFromBinary.h"
#include "movieclip/readers/TvMovieclipInitFromJson.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// Serves both commands; parse does not check that an option fits the command, so `convert
// --frames` is accepted and changes nothing. An empty string means the option was not given.
struct Options {
    std::vector<std::string> positional;
    std::string smallKeys, index, symbol, textures;
    bool frames = false;
};

// Starts at 1 because args[0] is the command name. Options and positionals may be mixed freely,
// and a repeated option keeps its last value. The word after an option is its value even when it
// begins with dashes: `--symbol --frames` asks for a symbol called `--frames`.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own `i` onto the value, so the next round starts behind it. For
        // {"inspect", "a.json", "--symbol", "hero"} the option is met at i = 2, "hero" is taken at
        // 3 and the loop ends at 4.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--small-keys") {
            if (!value(o.smallKeys)) return false;
        } else if (a == "--index") {
            if (!value(o.index)) return false;
        } else if (a == "--symbol") {
            if (!value(o.symbol)) return false;
        } else if (a == "--textures") {
            if (!value(o.textures)) return false;
        } else if (a == "--frames") {
            o.frames = true;
        } else if (a.rfind("--", 0) == 0) {
            // The rfind from position 0 can match only at the very start, which makes it a prefix
            // test; a word with a single dash counts as a positional.
            error = "unknown option " + a;
            return false;
        } else {
            o.positional.push_back(a);
        }
    }
    return true;
}

// Resolves against the current directory and folds `.` and `..` as text, without following links:
// `/a/b/../c.json` becomes `/a/c.json`.
std::string absolute(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

std::optional<engine::Bytes> readWhole(const std::string& path) {
    return engine::FileUtils::getInstance().getFileData(absolute(path), "rb");
}

// Clears the map even without the option, because it is shared and would otherwise keep the keys
// of an earlier command in the same process.
bool loadSmallKeys(const Options& o, std::ostream& err) {
    TvMovieClipInfoLib::smallKeyMap().clear();
    if (o.smallKeys.empty()) return true;
    std::optional<engine::Bytes> bytes = readWhole(o.smallKeys);
    // This text stands when the file could not be read, since loadFromText is then not called to
    // replace it.
    std::string error = "cannot read it";
    if (bytes && TvMovieClipInfoLib::smallKeyMap().loadFromText(std::string(bytes->begin(), bytes->end()), &error)) {
        return true;
    }
    err << "corvel-mc: small-key file " << o.smallKeys << ": " << error << "\n";
    return false;
}

// Reads and converts before it touches the output side, so an input that fails creates no folder
// and leaves an existing output file as it was.
bool convertOne(const std::string& in, const std::string& outPath, std::ostream& out, std::ostream& err) {
    std::optional<engine::Bytes> text = readWhole(in);
    if (!text) {
        err << "corvel-mc: cannot read " << in << "\n";
        return false;
    }
    ConversionResult r =
        convertJsonAnimationToBinary(reinterpret_cast<const char*>(text->data()), text->size());
    if (!r.ok) {
        err << "corvel-mc: " << in << ": " << r.error << "\n";
        return false;
    }
    std::error_code ec;
    fs::path target = absolute(outPath);
    // The error code is not looked at: if the folder cannot be made, the write below fails and
    // reports the path.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (!engine::FileUtils::getInstance().writeToFile(target.string(), r.bytes.data(), r.bytes.size())) {
        err << "corvel-mc: cannot write " << outPath << "\n";
        return false;
    }
    out << in << " -> " << outPath << ": " << r.symbols << " symbols, " << r.bytes.size() << " bytes\n";
    return true;
}

int convertCommand(const Options& o, std::ostream& out, std::ostream& err) {
    if (!loadSmallKeys(o, err)) return 1;
    if (o.index.empty()) {
        if (o.positional.size() != 2) {
            err << "corvel-mc: convert needs IN.json OUT.bobj\n\n" << movieClipCommandUsage();
            return 2;
        }
        return convertOne(o.positional[0], o.positional[1], out, err) ? 0 : 1;
    }
    if (o.positional.size() != 2) {
        err << "corvel-mc: convert --index needs SRC and DST folders\n\n" << movieClipCommandUsage();
        return 2;
    }
    std::optional<engine::PlistValue> index = engine::loadPlistFile(absolute(o.index));
    // The index must have a dictionary at its top level, as the keys are the symbol names to
    // convert.
    if (!index || !index->dictPtr()) {
        err << "corvel-mc: cannot read the symbol index " << o.index << "\n";
        return 1;
    }
    int failed = 0, done = 0;
    // Only the keys matter here. A key `ui/menu` reads SRC/ui/menu.json and writes
    // DST/ui/menu.bobj, with convertOne making the `ui` folder.
    for (const auto& entry : *index->dictPtr()) {
        const std::string& key = entry.first;
        bool ok = convertOne((fs::path(o.positional[0]) / (key + ".json")).string(),
                             (fs::path(o.positional[1]) / (key + ".bobj")).string(), out, err);
        // One bad file does not stop the run. Three keys with one failure report 2 converted and 1
        // failed, and the command returns 1.
        ok ? ++done : ++failed;
    }
    out << done << " files converted, " << failed << " failed\n";
    return failed ? 1 : 0;
}

// The position in the table is the element type number, so the order must not change, and a new
// kind needs the bound 13 raised as well. Numbers outside 0 to 13 read as "none".
const char* kindName(int type) {
    static const char* const names[] = {"none",   "symbol",      "bitmap",     "shape",       "text",
                                        "movie clip", "simple sprite", "button", "rectangle", "number text",
                                        "input text", "particle",   "clip",       "scale-9 bitmap"};
    return type >= 0 && type <= 13 ? names[type] : "none";
}

// Turns an id without a name into "", because neither a stream nor std::string accepts a null
// pointer.
const char* nameOf(TvStringIntDict* dict, int id) {
    const char* s = dict->getStringFromInt(id);
    return s ? s : "";
}

// Gives for example `bitmap "body" as "arm" at (10, 20)`; an instance name id of -1 means the
// element has none, and the `as` part is left out.
void describeElement(TvMovieClipInfoLib& lib, const TvMovieClipElementInfo& e, std::ostream& out) {
    out << kindName(e.type) << " \"" << nameOf(lib.getLibNameStringToInt(), e.symbolNameId) << "\"";
    if (e.instanceNameId != -1) out << " as \"" << nameOf(lib.getInstanceNameStringToInt(), e.instanceNameId) << "\"";
    out << " at (" << e.position.x << ", " << e.position.y << ")";
}

// Loads the file into a local library with the reader its extension calls for, then gathers
// per-symbol counts and prints them, followed by the bitmap frames met on the way.
int inspectCommand(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) {
        err << "corvel-mc: inspect needs one FILE\n\n" << movieClipCommandUsage();
        return 2;
    }
    if (!loadSmallKeys(o, err)) return 1;
    const std::string& file = o.positional[0];
    TvMovieClipInfoLib lib;
    // The comparison is exact: `.json` selects the JSON reader and any other extension, `.JSON`
    // included, the binary one.
    bool json = fs::path(file).extension() == ".json";
    std::optional<engine::Bytes> bytes = readWhole(file);
    if (!bytes) {
        err << "corvel-mc: cannot read " << file << "\n";
        return 1;
    }
    if (json) {
        TvMovieclipInitFromJson reader(&lib);
        if (!reader.acceptText(reinterpret_cast<const char*>(bytes->data()), bytes->size())) {
            // Trailing newlines are cut so that the reason fits into the single line printed
            // below.
            std::string why = reader.lastError();
            while (!why.empty() && why.back() == '\n') why.pop_back();
            err << "corvel-mc: " << file << " does not load: " << why << "\n";
            return 1;
        }
    } else {
        TvMovieclipInitFromBinary reader(&lib);
        if (!reader.acceptBytes(bytes->data(), bytes->size())) {
            err << "corvel-mc: " << file << " does not load: " << reader.lastError() << "\n";
            return 1;
        }
    }

    // Stays empty without --textures, and the bitmap frames are then listed without a sheet.
    TvTextureInfoLib textures;
    if (!o.textures.empty()) {
        std::optional<engine::PlistValue> index = engine::loadPlistFile(absolute(o.textures));
        if (!index) {
            err << "corvel-mc: cannot read the texture index " << o.textures << "\n";
            return 1;
        }
        textures.mergeIndex(*index);
    }

    // Sorted by name so the output order does not depend on ids. The symbols are borrowed from
    // `lib`, which has to outlive this map.
    std::map<std::string, const TvMovieClipSymbolInfo*> byName;
    for (const auto& [id, symbol] : lib.symbols()) byName[nameOf(lib.getLibNameStringToInt(), id)] = symbol;
    if (!o.symbol.empty()) {
        auto it = byName.find(o.symbol);
        if (it == byName.end()) {
            err << "corvel-mc: " << file << " does not define " << o.symbol << "\n";
            return 1;
        }
        // The pair is copied before the old contents go, so assigning from an iterator into the
        // same map works. All that follows, the bitmap list included, then covers this symbol
        // alone.
        byName = {*it};
    } else {
        out << file << ": " << byName.size() << " symbols\n";
    }

    std::map<std::string, std::set<std::string>> bitmapSheets;  // frame -> sheets ("" unknown)
    for (const auto& [name, symbol] : byName) {
        std::map<std::string, int> kinds;
        size_t keyFrames = 0;
        for (const auto* layer : symbol->layers) {
            keyFrames += layer->keyFrames.size();
            for (const auto* key : layer->keyFrames) {
                for (const auto* e : key->elements) {
                    // Counts placements per key frame, not distinct elements: a bitmap present in
                    // three key frames adds 3.
                    ++kinds[kindName(e->type)];
                    // Types 2 and 13 are the bitmap and the scale-9 bitmap of kindName; their
                    // symbol name is looked up as a texture frame name.
                    if (e->type == 2 || e->type == 13) {
                        std::string frame = nameOf(lib.getLibNameStringToInt(), e->symbolNameId);
                        std::string sheet;
                        textures.getTextureListNameByFrameName(frame, sheet);
                        bitmapSheets[frame].insert(sheet);
                    }
                }
            }
        }
        out << name << ": " << symbol->frameCount << " frames at " << symbol->frameRate << " fps, "
            << symbol->layers.size() << " layers, " << keyFrames << " key frames";
        std::string sep = "; elements: ";
        for (const auto& [kind, count] : kinds) {
            out << sep << count << " " << kind;
            sep = ", ";
        }
        out << "\n";
        if (!o.frames) continue;
        // The cap bounds the output however large a frameCount the file claims.
        for (int f = 0; f < symbol->frameCount && f < 100000; ++f) {
            out << "  frame " << f << ":";
            bool any = false;
            for (size_t l = 0; l < symbol->layers.size(); ++l) {
                const TvMovieClipKeyFrameInfo* key = symbol->layers[l]->getKeyFrameInfoByFrameIndex(f);
                // A layer can have no key frame covering this index; it then adds nothing to the
                // frame.
                if (!key) continue;
                for (const auto* e : key->elements) {
                    out << "\n    layer " << l << ": ";
                    describeElement(lib, *e, out);
                    any = true;
                }
            }
            out << (any ? "\n" : " nothing\n");
        }
    }
    if (!bitmapSheets.empty()) {
        out << "bitmap frames:\n";
        std::vector<std::string> missing;
        for (const auto& [frame, sheets] : bitmapSheets) {
            // An entry is created only together with an insert, so the set has a first element to
            // read.
            const std::string& sheet = *sheets.begin();
            out << "  " << frame << " -> " << (sheet.empty() ? "(no sheet)" : sheet) << "\n";
            if (sheet.empty()) missing.push_back(frame);
        }
        // Without an index each frame would count as lacking, so the summary is printed only when
        // one was given.
        if (!o.textures.empty()) {
            out << missing.size() << " frames the texture index lacks";
            // Comparing addresses finds the first entry, which gets the colon: "2 frames the
            // texture index lacks: a, b".
            for (const auto& m : missing) out << (&m == &missing.front() ? ": " : ", ") << m;
            out << "\n";
        }
    }
    return 0;
}

}  // namespace

std::string movieClipCommandUsage() {
    return "usage:\n"
           "  corvel-mc convert IN.json OUT.bobj [--small-keys FILE]\n"
           "  corvel-mc convert --index symbols.plist SRC DST [--small-keys FILE]\n"
           "  corvel-mc inspect FILE [--symbol NAME] [--frames] [--textures INDEX] [--small-keys FILE]\n";
}

// Asking for help prints to `out` and returns 0, while giving no arguments prints the same text to
// `err` and returns 2. Options are parsed before the command name is checked, so an unknown option
// is reported ahead of an unknown command.
int runMovieClipCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
        (args.empty() ? err : out) << movieClipCommandUsage();
        return args.empty() ? 2 : 0;
    }
    Options o;
    std::string error;
    if (!parse(args, o, error)) {
        err << "corvel-mc: " << error << "\n\n" << movieClipCommandUsage();
        return 2;
    }
    if (args[0] == "convert") return convertCommand(o, out, err);
    if (args[0] == "inspect") return inspectCommand(o, out, err);
    err << "corvel-mc: unknown command " << args[0] << "\n\n" << movieClipCommandUsage();
    return 2;
}

}  // namespace tavrin
