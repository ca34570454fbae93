/*
 * Loads a binary animation file into the symbol library in two steps: read() parses the whole file
 * into symbols the reader itself holds, and commit() hands them over only when that succeeded. The
 * file starts with a string dictionary, then the pixel rate, then the items, whose strings are
 * indexes into the dictionary. Bad data throws Corrupt, which acceptBytes turns into an error text
 * and false. Names are added to the library's dictionaries while parsing, so their ids stay even
 * when the load fails.
 */
#include "movieclip/readers/TvMovieclipInitFromBinary.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/Profiler.h"
#include "engine/base/StringFormat.h"
#include "movieclip/info/TvElementValueRules.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/lib/AssetPaths.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/loader/TvAsyncSpriteLoader.h"
#include "movieclip/readers/RawElement.h"

namespace tavrin {

using namespace binaryattr;

namespace {

// Thrown inside one load when the bytes are not a well-formed file.
struct Corrupt {
    // Counted from the start of the data; for a bad count or string index it is where that number
    // begins.
    size_t offset;
    std::string reason;
};

// Reads one file's bytes. Every read is checked against the end of the
// block it belongs to (the file, an item, an attribute block).
class BinaryFileReader {
public:
    // Does not copy the bytes. The dictionary strings are views into them, so `data` must stay
    // valid as long as the reader is used.
    BinaryFileReader(const uint8_t* data, size_t size, TvMovieClipInfoLib* lib)
        : m_begin(data), m_pos(data), m_end(data + size), m_lib(lib) {}

    ~BinaryFileReader() {
        // Releases what was read but not committed, as after a Corrupt; commit() leaves the map
        // empty.
        for (auto& entry : m_added) entry.second->release();
    }

    void read() {
        readDictionary();
        float rate = readFloat(m_end);
        // Also published in a library-wide static; the elements built here take their rate from
        // m_settings.
        TvMovieClipInfoLib::processingPointPixRate = rate;
        m_settings = ElementReadSettings::current(rate, false);
        // An item takes at least 8 bytes, its name index and its length.
        int items = readCount(m_end, 8, "item count");
        for (int i = 0; i < items; ++i) readItem();
    }

    // Hands the symbols read over to the library.
    void commit() {
        for (auto& entry : m_added) m_lib->addSymbol(entry.first, entry.second);
        // Drops the pointers without releasing them, so the destructor does not touch symbols
        // already handed over.
        m_added.clear();
    }

private:
    [[noreturn]] void fail(std::string reason) const { throw Corrupt{size_t(m_pos - m_begin), std::move(reason)}; }

    void need(const uint8_t* limit, size_t bytes) const {
        // Compares the bytes left instead of forming m_pos + bytes, which could lie outside the
        // buffer. m_pos must not be past `limit`, as the difference is taken as unsigned.
        if (size_t(limit - m_pos) < bytes) fail("unexpected end of data");
    }

    int readInt(const uint8_t* limit) {
        need(limit, 4);
        // Little-endian, put together byte by byte, so host byte order and alignment do not
        // matter: 01 02 00 00 gives 513.
        uint32_t v = uint32_t(m_pos[0]) | uint32_t(m_pos[1]) << 8 | uint32_t(m_pos[2]) << 16 |
                     uint32_t(m_pos[3]) << 24;
        m_pos += 4;
        int out;
        std::memcpy(&out, &v, 4);
        return out;
    }

    float readFloat(const uint8_t* limit) {
        int bits = readInt(limit);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

    // A count of things taking at least `minBytes` each, checked against
    // the bytes left before anything is allocated for them.
    int readCount(const uint8_t* limit, size_t minBytes, const char* what) {
        const uint8_t* at = m_pos;
        int n = readInt(limit);
        // The sign is tested first because a negative n would turn into a huge size_t. With 20
        // bytes left and minBytes 8, a count of 2 passes and 3 fails.
        if (n < 0 || size_t(n) * minBytes > size_t(limit - m_pos)) {
            // Steps back so that fail() reports the offset of the count itself.
            m_pos = at;
            fail(std::string(what) + " " + std::to_string(n) + " out of range");
        }
        return n;
    }

    int readStringIndex(const uint8_t* limit) {
        const uint8_t* at = m_pos;
        int index = readInt(limit);
        if (index < 0 || size_t(index) >= m_strings.size()) {
            m_pos = at;
            fail("string index outside the dictionary");
        }
        return index;
    }

    void readDictionary() {
        int n = readCount(m_end, 1, "string count");
        m_strings.clear();
        m_strings.reserve(size_t(n) + 1);
        // Index 0 is the empty string, so the first string of the file has index 1. readElement
        // uses index 0 for an element without libName.
        m_strings.emplace_back();
        for (int i = 0; i < n; ++i) {
            const void* nul = std::memchr(m_pos, 0, size_t(m_end - m_pos));
            if (!nul) fail("unterminated dictionary string");
            const uint8_t* stop = static_cast<const uint8_t*>(nul);
            // The view leaves out the terminator.
            m_strings.emplace_back(reinterpret_cast<const char*>(m_pos), size_t(stop - m_pos));
            m_pos = stop + 1;
        }
        m_symbolIds.assign(m_strings.size(), 0);
        m_instanceIds.assign(m_strings.size(), 0);
    }

    // Ids are looked up once per dictionary string (0: not yet).
    int symbolIdOf(int index) {
        int& id = m_symbolIds[size_t(index)];
        if (!id) m_lib->getLibNameStringToInt()->addString(std::string(m_strings[size_t(index)]), &id);
        return id;
    }

    int instanceIdOf(int index) {
        // An empty name gives the same -1 as an element that carries no instanceName.
        if (m_strings[size_t(index)].empty()) return -1;
        int& id = m_instanceIds[size_t(index)];
        if (!id) m_lib->getInstanceNameStringToInt()->addString(std::string(m_strings[size_t(index)]), &id);
        return id;
    }

    void readItem() {
        int name = readStringIndex(m_end);
        int id = symbolIdOf(name);
        int length = readCount(m_end, 1, "item length");
        // The stated length, not the parsing, places the next item, so bytes left over at the end
        // of this one are skipped.
        const uint8_t* itemEnd = m_pos + length;
        // The first definition of a name wins, over both the library and this file. The contents
        // of a skipped item are not checked.
        if (m_lib->findSymbol(id) || m_added.count(id)) {
            m_pos = itemEnd;
            return;
        }
        // Holds the symbol until it is complete, so a Corrupt thrown midway releases the
        // half-built one.
        auto symbol = std::unique_ptr<TvMovieClipSymbolInfo, void (*)(TvBaseInfo*)>(
            new TvMovieClipSymbolInfo(), [](TvBaseInfo* p) { p->release(); });
        symbol->arena.reset(new TvInfoArena());
        // Set anew for each item that is parsed; readKeyFrame and readElement allocate from it.
        m_arena = symbol->arena.get();
        int timeline = readInt(itemEnd);
        // Zero marks a single-frame symbol, which stores no counts: its one key frame follows at
        // once. Any other value is followed by the frame count, the rate and the layers.
        if (timeline == 0) {
            symbol->frameCount = 1;
            symbol->frameRate = 60;
            auto* layer = m_arena->make<TvMovieClipLayerInfo>();
            symbol->layers.push_back(layer);
            layer->frameCount = 1;
            readKeyFrame(itemEnd, layer);
        } else {
            symbol->frameCount = readInt(itemEnd);
            symbol->frameRate = readInt(itemEnd);
            // A layer takes at least 8 bytes, its frame count and its key frame count.
            int layers = readCount(itemEnd, 8, "layer count");
            symbol->layers.reserve(size_t(layers));
            for (int i = 0; i < layers; ++i) {
                auto* layer = m_arena->make<TvMovieClipLayerInfo>();
                symbol->layers.push_back(layer);
                layer->frameCount = readInt(itemEnd);
                // The smallest key frame is just its 4-byte flag.
                int keyFrames = readCount(itemEnd, 4, "key frame count");
                layer->keyFrames.reserve(size_t(keyFrames));
                for (int k = 0; k < keyFrames; ++k) readKeyFrame(itemEnd, layer);
            }
        }
        m_pos = itemEnd;
        // The check on m_added above guarantees that the id is free, so the released pointer
        // cannot be lost here.
        m_added.emplace(id, symbol.release());
    }

    void readKeyFrame(const uint8_t* limit, TvMovieClipLayerInfo* layer) {
        // A zero flag is an empty slot: nothing is added, so the layer can end up with fewer key
        // frames than its count says. Elements below work the same way.
        if (readInt(limit) == 0) return;
        auto* key = m_arena->make<TvMovieClipKeyFrameInfo>();
        layer->keyFrames.push_back(key);
        key->startFrame = readInt(limit);
        key->motionEndFrameIndex = readInt(limit);
        int elements = readCount(limit, 4, "element count");
        key->elements.reserve(size_t(elements));
        for (int i = 0; i < elements; ++i) {
            if (readInt(limit) == 0) continue;
            readElement(limit, key);
        }
    }

    // The attributes a presence mask names that this reader knows, in
    // value order, and the bytes their values take. Elements of one file
    // share a few masks, so layouts are kept in a small cache.
    struct MaskLayout {
        // Tells an unused slot from one that holds the layout of mask 0.
        bool valid = false;
        uint64_t mask = 0;
        uint64_t known = 0;
        int count = 0;
        size_t bytes = 0;
        uint8_t number[kCount];
    };

    const MaskLayout& layoutOf(uint64_t mask) {
        // Folds high bits of the mask into the low ones to pick a slot. Masks that share a slot
        // replace each other, which costs only a rebuild. The reference returned describes this
        // mask only until the next call.
        MaskLayout& l = m_layouts[(mask ^ (mask >> 29) ^ (mask >> 41)) % kLayoutSlots];
        if (l.valid && l.mask == mask) return l;
        l.valid = true;
        l.mask = mask;
        l.known = 0;
        l.count = 0;
        l.bytes = 0;
        // Each step clears the lowest set bit, so numbers come out ascending, the order in which
        // the values are stored. Mask 0x90 has bits 4 and 7: rotation with 4 bytes, then position
        // with 8, so `bytes` is 12.
        for (uint64_t bits = mask; bits; bits &= bits - 1) {
            int n = __builtin_ctzll(bits);
            // Values of attributes this reader does not know come last.
            if (n >= kCount) break;
            l.known |= uint64_t(1) << n;
            l.number[l.count++] = uint8_t(n);
            l.bytes += size_t(encodedSize(kAttributes[n].encoding));
        }
        return l;
    }

    static float floatAt(const uint8_t* p) {
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    static int intAt(const uint8_t* p) {
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        int i;
        std::memcpy(&i, &v, 4);
        return i;
    }

    // An element is two mask words, low half first, then a length and the block of values. m_raw
    // is reused, and overwriting `present` hides what earlier elements left in its arrays.
    void readElement(const uint8_t* limit, TvMovieClipKeyFrameInfo* key) {
        RawElement& raw = m_raw;
        uint32_t low = uint32_t(readInt(limit));
        uint32_t high = uint32_t(readInt(limit));
        int length = readCount(limit, 1, "attribute length");
        const uint8_t* blockEnd = m_pos + length;
        const MaskLayout& layout = layoutOf(uint64_t(low) | uint64_t(high) << 32);
        raw.present = layout.known;
        // The block holds every known value (else the checked reads below
        // find where it ends).
        const bool whole = size_t(length) >= layout.bytes;
        for (int i = 0; i < layout.count; ++i) {
            int n = layout.number[i];
            // One size check covers the whole block, so numbers are decoded without a check per
            // value. `continue` goes on to the next attribute; a string leaves the switch and is
            // read below, since its index must still be checked against the dictionary.
            if (whole) {
                const uint8_t* p = m_pos;
                switch (kAttributes[n].encoding) {
                    case kInt: raw.ints[n] = intAt(p); m_pos += 4; continue;
                    case kFloat: raw.floats[n] = floatAt(p); m_pos += 4; continue;
                    case kPoint: raw.points[n] = engine::Point(floatAt(p), floatAt(p + 4)); m_pos += 8; continue;
                    case kRect:
                        raw.rects[n] = engine::Rect(floatAt(p), floatAt(p + 4), floatAt(p + 8), floatAt(p + 12));
                        m_pos += 16;
                        continue;
                    case kString: break;
                }
            }
            switch (kAttributes[n].encoding) {
                case kInt: raw.ints[n] = readInt(blockEnd); break;
                case kFloat: raw.floats[n] = readFloat(blockEnd); break;
                // The index is kept beside the view because name ids are cached per index.
                case kString: raw.strings[n] = m_strings[size_t(m_stringIndex[n] = readStringIndex(blockEnd))]; break;
                case kPoint: {
                    // Read in its own statement because C++ does not fix the order in which
                    // arguments are evaluated. The rect below does the same, leaving only its last
                    // value to the call.
                    float x = readFloat(blockEnd);
                    raw.points[n] = engine::Point(x, readFloat(blockEnd));
                    break;
                }
                case kRect: {
                    float x = readFloat(blockEnd), y = readFloat(blockEnd), w = readFloat(blockEnd);
                    raw.rects[n] = engine::Rect(x, y, w, readFloat(blockEnd));
                    break;
                }
            }
        }
        // Skips the values of attributes this reader does not know.
        m_pos = blockEnd;
        // m_stringIndex is not cleared between elements, so has() must be asked before an entry is
        // used.
        int symbolId = symbolIdOf(raw.has(libName) ? m_stringIndex[libName] : 0);
        int instanceId = raw.has(instanceName) ? instanceIdOf(m_stringIndex[instanceName]) : -1;
        key->elements.push_back(buildElementInfo(raw, m_settings, symbolId, instanceId, m_arena));
    }

    const uint8_t* m_begin;
    const uint8_t* m_pos;
    const uint8_t* m_end;
    TvMovieClipInfoLib* m_lib;
    ElementReadSettings m_settings;
    std::vector<std::string_view> m_strings;
    std::vector<int> m_symbolIds;
    std::vector<int> m_instanceIds;
    RawElement m_raw;
    int m_stringIndex[kCount] = {};
    TvInfoArena* m_arena = nullptr;
    static constexpr size_t kLayoutSlots = 16;
    MaskLayout m_layouts[kLayoutSlots];
    // Symbols by id, owned by the reader until commit().
    std::map<int, TvMovieClipSymbolInfo*> m_added;
};

}  // namespace

bool TvMovieclipInitFromBinary::acceptBytes(const uint8_t* data, size_t size) {
    m_error.clear();
    engine::profile::Scope record("Create Element Info binary");
    // Declared outside the try block, so it is still there for commit() after a successful read.
    BinaryFileReader reader(data, size, m_lib);
    try {
        reader.read();
    } catch (const Corrupt& c) {
        m_error = engine::formatText("%s at byte %zu", c.reason.c_str(), c.offset);
        return false;
    }
    reader.commit();
    return true;
}

bool TvMovieclipInitFromBinary::acceptOneFile(const std::string& path) {
    std::string full = resolveAssetPath(path);
    size_t size = 0;
    std::optional<engine::Bytes> bytes;
    {
        engine::profile::Scope record("load binary");
        bytes = TvAsyncSpriteLoader::getAnimxmlFile(full, &size);
    }
    if (!bytes) {
        // Shows the path as given when it could not be resolved.
        m_error = "cannot read " + (full.empty() ? path : full);
        return false;
    }
    // `bytes` outlives this call, as the reader's string views require.
    return acceptBytes(bytes->data(), size);
}

}  // namespace tavrin
