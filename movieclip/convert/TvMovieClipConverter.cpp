/*
 * Converts the text of a JSON animation into the binary form. convertJsonAnimationToBinary parses
 * the text and lets walkJsonAnimation report its contents to BinaryWriter, which gathers layers
 * and key frames for the current symbol, encodes elements as they arrive and turns the symbol into
 * bytes when it ends. Strings are replaced by dictionary numbers along the way. The dictionary is
 * complete only after the walk, so finish puts it in front of the stored symbols at the end.
 */
#include "movieclip/convert/TvMovieClipConverter.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/base/StringFormat.h"
#include "movieclip/convert/ByteWriter.h"
#include "movieclip/readers/JsonAnimationWalk.h"

namespace tavrin {

using namespace binaryattr;

namespace {

// The shift is done in 64 bits because the mask has an upper half; a 32-bit int could not hold the
// bits past 31.
uint64_t bit(int n) { return uint64_t(1) << n; }

// The attributes the JSON reader reads for an element of `kind`.
uint64_t attributesReadFor(int kind) {
    uint64_t common = bit(type) | bit(libName) | bit(instanceName) | bit(depth) | bit(position) | bit(rect) |
                      bit(scaleValue) | bit(rotation) | bit(skewValue) | bit(alpha) | bit(blend) | bit(color_r) |
                      bit(color_g) | bit(color_b) | bit(offset_r) | bit(offset_g) | bit(offset_b);
    uint64_t text = bit(textOriginContext) | bit(fontName) | bit(fontSize) | bit(textRed) | bit(textGrain) |
                    bit(textBlue) | bit(alignmentType);
    switch (kind) {
        case 2: return common | bit(sourceName) | bit(anchorPoint);
        case 4: return common | text | bit(strokeSize) | bit(strokeRed) | bit(strokeGreen) | bit(strokeBlue);
        case 9: return common | text | bit(fnt) | bit(isScaleFnt);
        case 10: return common | text;
        case 11: return common | bit(particle) | bit(particleType);
        default: return common;
    }
}

// Writes items as the walk reports them; the dictionary is written in
// front at the end.
class BinaryWriter : public JsonAnimationVisitor {
public:
    std::vector<uint8_t> finish() {
        std::vector<uint8_t> out;
        putStrings(out, m_strings);
        putFloat(out, m_pixelRate);
        putInt(out, m_symbols);
        out.insert(out.end(), m_items.begin(), m_items.end());
        return out;
    }
    int symbols() const { return m_symbols; }

    void pixelRate(float rate) override { m_pixelRate = rate; }

    bool beginSymbol(std::string_view name) override {
        std::string n(name);
        if (!m_seen.insert(n).second) return false;  // the first definition wins
        m_name = index(n);
        m_layers.clear();
        return true;
    }

    void symbolTimeline(int frameCount, int frameRate, bool singleFrame) override {
        m_single = singleFrame;
        m_frameCount = frameCount;
        m_frameRate = frameRate;
    }

    void layer(int frameCount) override { m_layers.push_back({frameCount, {}}); }

    void keyFrame(int startFrame, int motionEndFrameIndex) override {
        // Key frames go to the newest layer and elements to its newest key frame, so a layer call
        // must come first: back on an empty vector is undefined.
        m_layers.back().keyFrames.push_back({startFrame, motionEndFrameIndex, 0, {}});
    }

    void element(const RawElement& raw) override {
        KeyFrame& key = m_layers.back().keyFrames.back();
        ++key.elements;
        std::vector<uint8_t>& out = key.bytes;
        int kind = raw.intAt(type);
        // An attribute is written only when the JSON has it and the kind reads it: an anchorPoint
        // on a kind 4 element is dropped, on kind 2 it is kept.
        uint64_t mask = raw.present & attributesReadFor(kind);
        std::vector<uint8_t> values;
        // Values carry no tags of their own; they follow in rising attribute number, and the mask
        // tells which are there.
        for (int n = 0; n < kCount; ++n) {
            if (!(mask & bit(n))) continue;
            switch (kAttributes[n].encoding) {
                // Kind 13 is stored as type 0, though its mask was already chosen for 13.
                case kInt: putInt(values, n == type && kind == 13 ? 0 : raw.ints[n]); break;
                case kFloat: putFloat(values, raw.floats[n]); break;
                case kString: putInt(values, index(std::string(raw.strings[n]))); break;
                case kPoint:
                    putFloat(values, raw.points[n].x);
                    putFloat(values, raw.points[n].y);
                    break;
                case kRect:
                    putFloat(values, raw.rects[n].origin.x);
                    putFloat(values, raw.rects[n].origin.y);
                    putFloat(values, raw.rects[n].size.width);
                    putFloat(values, raw.rects[n].size.height);
                    break;
            }
        }
        putInt(out, 1);
        putInt(out, int(uint32_t(mask)));
        putInt(out, int(uint32_t(mask >> 32)));
        // The size counts the values only, not the four ints before them: one int and one point
        // give 12, in a record of 28 bytes.
        putInt(out, int(values.size()));
        out.insert(out.end(), values.begin(), values.end());
    }

    void endSymbol() override {
        std::vector<uint8_t> body;
        if (m_single) {
            putInt(body, 0);
            // A single frame keeps just the first key frame of the first layer, without frame
            // count, rate or layer count.
            writeKeyFrame(body, m_layers.at(0).keyFrames.at(0));
        } else {
            putInt(body, 1);
            putInt(body, m_frameCount);
            putInt(body, m_frameRate);
            putInt(body, int(m_layers.size()));
            for (const Layer& layer : m_layers) {
                putInt(body, layer.frameCount);
                putInt(body, int(layer.keyFrames.size()));
                for (const KeyFrame& key : layer.keyFrames) writeKeyFrame(body, key);
            }
        }
        // The body is built apart because its size stands before it.
        putInt(m_items, m_name);
        putInt(m_items, int(body.size()));
        m_items.insert(m_items.end(), body.begin(), body.end());
        ++m_symbols;
    }

private:
    struct KeyFrame {
        int start, motionEnd, elements;
        std::vector<uint8_t> bytes;
    };
    struct Layer {
        int frameCount;
        std::vector<KeyFrame> keyFrames;
    };

    static void writeKeyFrame(std::vector<uint8_t>& out, const KeyFrame& key) {
        putInt(out, 1);
        putInt(out, key.start);
        putInt(out, key.motionEnd);
        putInt(out, key.elements);
        out.insert(out.end(), key.bytes.begin(), key.bytes.end());
    }

    // Dictionary strings end at a NUL byte, so a text with one keeps what
    // comes before it.
    int index(std::string s) {
        s.resize(std::min(s.size(), s.find('\0')));
        // 0 means the empty string, so real entries count from 1: the size after push_back is the
        // new string's number.
        if (s.empty()) return 0;
        auto it = m_index.find(s);
        if (it != m_index.end()) return it->second;
        m_strings.push_back(s);
        return m_index[s] = int(m_strings.size());
    }

    float m_pixelRate = 1;
    int m_symbols = 0;
    std::vector<uint8_t> m_items;
    std::vector<std::string> m_strings;
    std::unordered_map<std::string, int> m_index;
    std::set<std::string> m_seen;
    int m_name = 0;
    bool m_single = false;
    int m_frameCount = 0, m_frameRate = 0;
    std::vector<Layer> m_layers;
};

}  // namespace

ConversionResult convertJsonAnimationToBinary(const char* text, size_t size) {
    ConversionResult result;
    rapidjson::Document doc;
    // The iterative parser keeps its own stack, so deep nesting does not use up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text, size);
    if (doc.HasParseError()) {
        size_t offset = std::min(doc.GetErrorOffset(), size);
        int line = 1 + int(std::count(text, text + offset, '\n'));
        result.error =
            engine::formatText("line %d: %s", line, rapidjson::GetParseError_En(doc.GetParseError()));
        return result;
    }
    BinaryWriter writer;
    try {
        walkJsonAnimation(doc, writer);
    } catch (const JsonAnimationMalformed& m) {
        // finish has not run yet, so a failed result has no bytes and ok stays false.
        result.error = m.reason;
        return result;
    }
    result.bytes = writer.finish();
    result.symbols = writer.symbols();
    result.ok = true;
    return result;
}

}  // namespace tavrin
