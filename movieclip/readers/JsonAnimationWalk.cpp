/*
 * Turns a parsed JSON document into an ordered series of visitor calls: the pixel rate, then for
 * each accepted symbol its timeline, layers, key frames and elements. A Walk serves one file and
 * holds the mapped member names, plus one RawElement and one key string that are reused from
 * element to element. Malformed input is reported by throwing, which can happen after calls have
 * already been made, so a visitor may be left with a begun symbol that gets no endSymbol.
 */
#include "movieclip/readers/JsonAnimationWalk.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/containers/GeometryStrings.h"
#include "movieclip/info/TvElementValueRules.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"

namespace tavrin {

using namespace binaryattr;
using Value = rapidjson::Value;

namespace {

// Member names as this file writes them (through the small-key map).
struct MemberNames {
    std::string fileInfo, pix, libItemDict, frameCount, frameRate, layerCount, layerDict, keyFrameCount,
        keyFrameDict, startFrame, motionEndFrameIndex, elementNum, elementDict;
    // From mapped key to attribute number, so a member of an element is matched with one hash
    // lookup.
    std::unordered_map<std::string, int> attributes;

    MemberNames() {
        auto key = [](const char* name) { return TvMovieClipInfoLib::getKeyBySmallKey(name); };
        fileInfo = key("fileInfo");
        pix = key("pix");
        libItemDict = key("libItemDict");
        frameCount = key("frameCount");
        frameRate = key("frameRate");
        layerCount = key("layerCount");
        layerDict = key("layerDict");
        keyFrameCount = key("keyFrameCount");
        keyFrameDict = key("keyFrameDict");
        startFrame = key("startFrame");
        motionEndFrameIndex = key("motionEndFrameIndex");
        elementNum = key("elementNum");
        elementDict = key("elementDict");
        // Should two names map to the same key, emplace keeps the entry of the lower number.
        for (int n = 0; n < kCount; ++n) attributes.emplace(key(kAttributes[n].name), n);
    }
};

// Null means absent. The name is wrapped by reference, so the lookup copies nothing; of members
// with the same name the first is found.
const Value* member(const Value& object, const std::string& name) {
    auto it = object.FindMember(rapidjson::StringRef(name.data(), name.size()));
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A missing member and one that is not a number both give the fallback. Numbers are read as
// double, so 12.0 is accepted like 12.
int intNumber(const Value& object, const std::string& name, int fallback) {
    const Value* v = member(object, name);
    return v && v->IsNumber() ? saturatedInt(v->GetDouble()) : fallback;
}

// Scans the members instead of counting up to `count`, so a huge count costs nothing. With count 3
// and members "2", "0", "07", "5" and "x" the result is the values of "0" and "2": "07" has a
// leading zero, "5" is not below 3 and "x" is not a number.
std::vector<const Value*> indexedMembers(const Value* object, int count) {
    std::vector<std::pair<long, const Value*>> found;
    if (!object || !object->IsObject() || count <= 0) return {};
    for (const auto& m : object->GetObject()) {
        std::string_view name(m.name.GetString(), m.name.GetStringLength());
        // Ten digits are as many as the largest int has. Refusing leading zeros leaves one
        // spelling per index, so "1" and "01" cannot both match.
        if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0')) continue;
        long index = 0;
        bool digits = true;
        for (char c : name) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            index = index * 10 + (c - '0');
        }
        if (digits && index < count) found.emplace_back(index, &m.value);
    }
    // Stable, so members of equal index stay in file order and the loop below keeps the first of
    // them.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Value*> out;
    out.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        if (i > 0 && found[i].first == found[i - 1].first) continue;
        out.push_back(found[i].second);
    }
    return out;
}

class Walk {
public:
    explicit Walk(JsonAnimationVisitor& visitor) : m_visitor(visitor) {}

    void file(const Value& root) {
        if (!root.IsObject()) throw JsonAnimationMalformed{"the top level is not an object"};
        // Stays 0 when there is no numeric pix; the visitor still gets the call.
        float rate = 0;
        if (const Value* info = member(root, m_names.fileInfo); info && info->IsObject()) {
            const Value* pix = member(*info, m_names.pix);
            if (pix && pix->IsNumber()) rate = static_cast<float>(pix->GetDouble());
        }
        m_visitor.pixelRate(rate);
        const Value* items = member(root, m_names.libItemDict);
        if (!items || !items->IsObject()) return;
        for (const auto& m : items->GetObject()) {
            std::string_view name(m.name.GetString(), m.name.GetStringLength());
            // A declined symbol gets no endSymbol either.
            if (!m_visitor.beginSymbol(name)) continue;
            if (!m.value.IsObject()) throw JsonAnimationMalformed{"symbol " + std::string(name) + " is not an object"};
            symbol(m.value);
            m_visitor.endSymbol();
        }
    }

private:
    void symbol(const Value& v) {
        int layers = intNumber(v, m_names.layerCount, 0);
        // No layers, which is also how a missing layerCount reads, means the symbol holds its
        // elements directly. It is reported as one layer with one key frame, so the visitor needs
        // no separate path. A negative count takes the timeline form below and yields no layers.
        if (layers == 0) {
            m_visitor.symbolTimeline(1, 60, true);
            m_visitor.layer(1);
            m_visitor.keyFrame(0, -1);
            elements(v);
            return;
        }
        m_visitor.symbolTimeline(intNumber(v, m_names.frameCount, 0), intNumber(v, m_names.frameRate, 0), false);
        for (const Value* lv : indexedMembers(member(v, m_names.layerDict), layers)) {
            // A layer that is not an object is still reported, with 0 frames, so the layers after
            // it do not move up.
            if (!lv->IsObject()) {
                m_visitor.layer(0);
                continue;
            }
            m_visitor.layer(intNumber(*lv, m_names.frameCount, 0));
            int keys = intNumber(*lv, m_names.keyFrameCount, 0);
            for (const Value* kv : indexedMembers(member(*lv, m_names.keyFrameDict), keys)) {
                // Reported with the values a key frame without members would get, and without
                // elements.
                if (!kv->IsObject()) {
                    m_visitor.keyFrame(0, -1);
                    continue;
                }
                m_visitor.keyFrame(intNumber(*kv, m_names.startFrame, 0),
                                   intNumber(*kv, m_names.motionEndFrameIndex, -1));
                elements(*kv);
            }
        }
    }

    void elements(const Value& v) {
        int count = intNumber(v, m_names.elementNum, 0);
        for (const Value* ev : indexedMembers(member(v, m_names.elementDict), count)) {
            // Stricter than for layers and key frames: one bad element ends the whole walk.
            if (!ev->IsObject()) throw JsonAnimationMalformed{"an element is not an object"};
            element(*ev);
        }
    }

    void element(const Value& v) {
        RawElement& raw = m_raw;
        // Only the mask is reset. The arrays keep values of earlier elements, so they must be read
        // through has() or the getters that check it.
        raw.present = 0;
        // `seen` marks attributes met, `present` those with a usable value. The first member of a
        // name decides even when its type is wrong: a string alpha followed by a numeric one
        // leaves alpha unmarked.
        uint64_t seen = 0;
        for (const auto& m : v.GetObject()) {
            m_key.assign(m.name.GetString(), m.name.GetStringLength());
            auto it = m_names.attributes.find(m_key);
            if (it == m_names.attributes.end()) continue;
            int n = it->second;
            if ((seen >> n) & 1u) continue;
            seen |= uint64_t(1) << n;
            const Value& x = m.value;
            switch (kAttributes[n].encoding) {
                case kInt:
                    if (x.IsNumber()) raw.ints[n] = saturatedInt(x.GetDouble()), raw.mark(n);
                    break;
                case kFloat:
                    if (x.IsNumber()) raw.floats[n] = static_cast<float>(x.GetDouble()), raw.mark(n);
                    break;
                case kString:
                    if (x.IsString()) {
                        // A view into the JSON document, valid only as long as the document is.
                        raw.strings[n] = std::string_view(x.GetString(), x.GetStringLength());
                        raw.mark(n);
                    }
                    break;
                case kPoint:
                    // A string that does not parse counts as absent; for position that makes the
                    // element an error below.
                    if (x.IsString() && engine::parsePoint(x.GetString(), &raw.points[n])) raw.mark(n);
                    break;
                case kRect:
                    if (x.IsString() && engine::parseRect(x.GetString(), &raw.rects[n])) raw.mark(n);
                    break;
            }
        }
        if (!raw.has(libName)) throw JsonAnimationMalformed{"an element has no libName"};
        if (!raw.has(position)) throw JsonAnimationMalformed{"an element has no position"};
        m_visitor.element(raw);
    }

    JsonAnimationVisitor& m_visitor;
    MemberNames m_names;
    RawElement m_raw;
    std::string m_key;
};

}  // namespace

void walkJsonAnimation(const rapidjson::Value& root, JsonAnimationVisitor& visitor) {
    Walk walk(visitor);
    walk.file(root);
}

}  // namespace tavrin
