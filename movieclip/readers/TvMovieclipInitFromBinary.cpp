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
    size_t offset;
    const char* reason;
};

// Reads one file's bytes. Every read is checked against the end of the
// block it belongs to (the file, an item, an attribute block).
class BinaryFileReader {
public:
    BinaryFileReader(const uint8_t* data, size_t size, TvMovieClipInfoLib* lib)
        : m_begin(data), m_pos(data), m_end(data + size), m_lib(lib) {}

    ~BinaryFileReader() {
        for (auto& entry : m_added) entry.second->release();
    }

    void read() {
        readDictionary();
        float rate = readFloat(m_end);
        TvMovieClipInfoLib::processingPointPixRate = rate;
        m_settings = ElementReadSettings::current(rate, false);
        int items = readCount(m_end, 8, "item count");
        for (int i = 0; i < items; ++i) readItem();
    }

    // Hands the symbols read over to the library.
    void commit() {
        for (auto& entry : m_added) m_lib->addSymbol(entry.first, entry.second);
        m_added.clear();
    }

private:
    [[noreturn]] void fail(const char* reason) const { throw Corrupt{size_t(m_pos - m_begin), reason}; }

    void need(const uint8_t* limit, size_t bytes) const {
        if (size_t(limit - m_pos) < bytes) fail("unexpected end of data");
    }

    int readInt(const uint8_t* limit) {
        need(limit, 4);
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
        if (n < 0 || size_t(n) * minBytes > size_t(limit - m_pos)) {
            m_pos = at;
            fail(what);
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
        m_strings.emplace_back();
        for (int i = 0; i < n; ++i) {
            const void* nul = std::memchr(m_pos, 0, size_t(m_end - m_pos));
            if (!nul) fail("unterminated dictionary string");
            const uint8_t* stop = static_cast<const uint8_t*>(nul);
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
        if (m_strings[size_t(index)].empty()) return -1;
        int& id = m_instanceIds[size_t(index)];
        if (!id) m_lib->getInstanceNameStringToInt()->addString(std::string(m_strings[size_t(index)]), &id);
        return id;
    }

    void readItem() {
        int name = readStringIndex(m_end);
        int id = symbolIdOf(name);
        int length = readCount(m_end, 1, "item length");
        const uint8_t* itemEnd = m_pos + length;
        if (m_lib->findSymbol(id) || m_added.count(id)) {
            m_pos = itemEnd;
            return;
        }
        auto symbol = std::unique_ptr<TvMovieClipSymbolInfo, void (*)(TvBaseInfo*)>(
            new TvMovieClipSymbolInfo(), [](TvBaseInfo* p) { p->release(); });
        int timeline = readInt(itemEnd);
        if (timeline == 0) {
            symbol->frameCount = 1;
            symbol->frameRate = 60;
            auto* layer = new TvMovieClipLayerInfo();
            symbol->layers.push_back(layer);
            layer->frameCount = 1;
            readKeyFrame(itemEnd, layer);
        } else {
            symbol->frameCount = readInt(itemEnd);
            symbol->frameRate = readInt(itemEnd);
            int layers = readCount(itemEnd, 8, "layer count");
            symbol->layers.reserve(size_t(layers));
            for (int i = 0; i < layers; ++i) {
                auto* layer = new TvMovieClipLayerInfo();
                symbol->layers.push_back(layer);
                layer->frameCount = readInt(itemEnd);
                int keyFrames = readCount(itemEnd, 4, "key frame count");
                layer->keyFrames.reserve(size_t(keyFrames));
                for (int k = 0; k < keyFrames; ++k) readKeyFrame(itemEnd, layer);
            }
        }
        m_pos = itemEnd;
        m_added.emplace(id, symbol.release());
    }

    void readKeyFrame(const uint8_t* limit, TvMovieClipLayerInfo* layer) {
        if (readInt(limit) == 0) return;
        auto* key = new TvMovieClipKeyFrameInfo();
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

    void readElement(const uint8_t* limit, TvMovieClipKeyFrameInfo* key) {
        RawElement& raw = m_raw;
        uint32_t low = uint32_t(readInt(limit));
        uint32_t high = uint32_t(readInt(limit));
        int length = readCount(limit, 1, "attribute length");
        const uint8_t* blockEnd = m_pos + length;
        raw.present = uint64_t(low) | uint64_t(high) << 32;
        uint64_t bits = raw.present;
        while (bits) {
            int n = __builtin_ctzll(bits);
            if (n >= kCount) {
                // Values of attributes this reader does not know come last.
                raw.present &= (uint64_t(1) << n) - 1;
                break;
            }
            bits &= bits - 1;
            switch (kAttributes[n].encoding) {
                case kInt: raw.ints[n] = readInt(blockEnd); break;
                case kFloat: raw.floats[n] = readFloat(blockEnd); break;
                case kString: raw.strings[n] = m_strings[size_t(m_stringIndex[n] = readStringIndex(blockEnd))]; break;
                case kPoint: {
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
        m_pos = blockEnd;
        int symbolId = symbolIdOf(raw.has(libName) ? m_stringIndex[libName] : 0);
        int instanceId = raw.has(instanceName) ? instanceIdOf(m_stringIndex[instanceName]) : -1;
        key->elements.push_back(buildElementInfo(raw, m_settings, symbolId, instanceId));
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
    std::map<int, TvMovieClipSymbolInfo*> m_added;
};

}  // namespace

bool TvMovieclipInitFromBinary::acceptBytes(const uint8_t* data, size_t size) {
    m_error.clear();
    engine::profile::Scope record("Create Element Info binary");
    BinaryFileReader reader(data, size, m_lib);
    try {
        reader.read();
    } catch (const Corrupt& c) {
        m_error = engine::formatText("%s at byte %zu", c.reason, c.offset);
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
        m_error = "cannot read " + (full.empty() ? path : full);
        return false;
    }
    return acceptBytes(bytes->data(), size);
}

}  // namespace tavrin
