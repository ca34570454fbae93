/*
 * Writes the same library description as JSON text and as binary data, and also makes the small
 * index that lists a file's symbols. The JSON side builds nested strings and keeps attributes in
 * the order given. The binary side sorts attributes by number and replaces strings by indexes into
 * a table, which it can complete only after visiting the symbols; it therefore writes them to a
 * buffer first and puts the table in front at the end.
 */
#include "movieclip/tests/AnimationFileWriter.h"

#include <map>
#include <sstream>

#include "movieclip/convert/ByteWriter.h"
#include "movieclip/readers/BinaryAttributes.h"

namespace movieclip_test {

using namespace tavrin::binaryattr;
using tavrin::putFloat;
using tavrin::putInt;
using tavrin::putStrings;

ElementDesc bitmapElement(const std::string& frame, engine::Point position) {
    ElementDesc e;
    e.attrs = {{"type", 2}, {"libName", frame}, {"position", position}};
    return e;
}

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // A quote or backslash gets a backslash before it, so a"b is written as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string number(float f) {
    std::ostringstream o;
    // Nine significant digits are enough to get the same float back when the text is read, so
    // rounding cannot make the JSON and binary forms differ.
    o.precision(9);
    o << f;
    return o.str();
}

std::string jsonValue(const AttrValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return number(*f);
    if (auto* s = std::get_if<std::string>(&v)) return quoted(*s);
    // Points and rectangles are strings in the JSON, not objects: Point(10, 20) becomes "{10,20}",
    // and a rectangle nests its origin and size as "{{x,y},{w,h}}".
    if (auto* p = std::get_if<engine::Point>(&v)) return quoted("{" + number(p->x) + "," + number(p->y) + "}");
    auto& r = std::get<engine::Rect>(v);
    return quoted("{{" + number(r.origin.x) + "," + number(r.origin.y) + "},{" + number(r.size.width) + "," +
                  number(r.size.height) + "}}");
}

// Writes the count and then the elements keyed by their decimal index. The caller supplies the
// surrounding braces and the comma before it, since the same text goes into a key frame and into a
// single-frame symbol.
std::string jsonElements(const KeyFrameDesc& k) {
    std::string out = "\"elementNum\":" + std::to_string(k.elements.size()) + ",\"elementDict\":{";
    for (size_t i = 0; i < k.elements.size(); ++i) {
        if (i) out += ",";
        out += "\"" + std::to_string(i) + "\":{";
        const auto& attrs = k.elements[i].attrs;
        for (size_t a = 0; a < attrs.size(); ++a) {
            if (a) out += ",";
            out += quoted(attrs[a].first) + ":" + jsonValue(attrs[a].second);
        }
        out += "}";
    }
    return out + "}";
}

}  // namespace

std::string writeJson(const FileDesc& file) {
    std::string out = "{\"fileInfo\":{\"pix\":" + number(file.pix) + "},\n\"libItemDict\":{";
    for (size_t s = 0; s < file.symbols.size(); ++s) {
        const SymbolDesc& sym = file.symbols[s];
        if (s) out += ",\n";
        out += quoted(sym.name) + ":{";
        if (sym.single) {
            // A layer count of 0 marks the single-frame form, with the elements directly in the
            // symbol. The start and motionEnd of singleKeyFrame are not written here, although the
            // binary form does write them.
            out += "\"layerCount\":0," + jsonElements(sym.singleKeyFrame) + "}";
            continue;
        }
        out += "\"frameCount\":" + std::to_string(sym.frames) + ",\"frameRate\":" + std::to_string(sym.rate) +
               ",\"layerCount\":" + std::to_string(sym.layers.size()) + ",\"layerDict\":{";
        for (size_t l = 0; l < sym.layers.size(); ++l) {
            const LayerDesc& layer = sym.layers[l];
            if (l) out += ",";
            out += "\"" + std::to_string(l) + "\":{\"frameCount\":" + std::to_string(layer.frames) +
                   ",\"keyFrameCount\":" + std::to_string(layer.keyFrames.size()) + ",\"keyFrameDict\":{";
            for (size_t k = 0; k < layer.keyFrames.size(); ++k) {
                const KeyFrameDesc& key = layer.keyFrames[k];
                if (k) out += ",";
                out += "\"" + std::to_string(k) + "\":{\"startFrame\":" + std::to_string(key.start) +
                       ",\"motionEndFrameIndex\":" + std::to_string(key.motionEnd) + "," + jsonElements(key) + "}";
            }
            out += "}}";
        }
        out += "}}";
    }
    return out + "}}\n";
}

namespace {

class BobjWriter {
public:
    std::vector<uint8_t> write(const FileDesc& file) {
        // Items go to their own buffer because writing them is what collects the strings, while
        // the finished file has the strings first.
        std::vector<uint8_t> items;
        putFloat(items, file.pix);
        putInt(items, int(file.symbols.size()));
        for (const SymbolDesc& sym : file.symbols) {
            putInt(items, index(sym.name));
            // The body is built apart so that its length in bytes can be written before it.
            std::vector<uint8_t> body;
            if (sym.single) {
                putInt(body, 0);
                keyFrame(body, sym.singleKeyFrame);
            } else {
                putInt(body, 1);
                putInt(body, sym.frames);
                putInt(body, sym.rate);
                putInt(body, int(sym.layers.size()));
                for (const LayerDesc& layer : sym.layers) {
                    putInt(body, layer.frames);
                    putInt(body, int(layer.keyFrames.size()));
                    for (const KeyFrameDesc& key : layer.keyFrames) keyFrame(body, key);
                }
            }
            putInt(items, int(body.size()));
            items.insert(items.end(), body.begin(), body.end());
        }
        std::vector<uint8_t> out;
        putStrings(out, m_strings);
        out.insert(out.end(), items.begin(), items.end());
        return out;
    }

private:
    // Gives 0 for the empty string and otherwise a position counted from 1 in order of first use.
    // With "walker" and then "fx" the results are 1 and 2, and "walker" again gives 1 without a
    // second table entry.
    int index(const std::string& s) {
        if (s.empty()) return 0;
        auto it = m_index.find(s);
        if (it != m_index.end()) return it->second;
        m_strings.push_back(s);
        return m_index[s] = int(m_strings.size());
    }

    void keyFrame(std::vector<uint8_t>& out, const KeyFrameDesc& key) {
        putInt(out, 1);
        putInt(out, key.start);
        putInt(out, key.motionEnd);
        putInt(out, int(key.elements.size()));
        for (const ElementDesc& e : key.elements) {
            putInt(out, 1);
            element(out, e);
        }
    }

    void element(std::vector<uint8_t>& out, const ElementDesc& e) {
        // The map sorts by attribute number, so the values come out in the order of the mask's
        // bits whatever order the description uses. If a name occurs twice, emplace() keeps the
        // first value.
        std::map<int, const AttrValue*> byNumber;
        for (const auto& [name, value] : e.attrs) byNumber.emplace(numberOf(name.c_str()), &value);
        uint64_t mask = 0;
        std::vector<uint8_t> values;
        for (const auto& [n, value] : byNumber) {
            // Names without an attribute number cannot be put in the mask and are left out of the
            // binary form; the JSON form still has them.
            if (n < 0) continue;
            // The 1 is widened before the shift because attribute numbers may go past 31.
            mask |= uint64_t(1) << n;
            switch (kAttributes[n].encoding) {
                case kInt:
                    // The attribute's encoding decides, not the type used in the description: an
                    // int 2 given for a float attribute is written as 2.0, and a float given for
                    // an int attribute loses its fraction. For strings, points and rectangles the
                    // types must match, or std::get throws.
                    putInt(values, std::holds_alternative<int>(*value) ? std::get<int>(*value)
                                                                       : int(std::get<float>(*value)));
                    break;
                case kFloat:
                    putFloat(values, std::holds_alternative<float>(*value) ? std::get<float>(*value)
                                                                           : float(std::get<int>(*value)));
                    break;
                case kString: putInt(values, index(std::get<std::string>(*value))); break;
                case kPoint: {
                    auto p = std::get<engine::Point>(*value);
                    putFloat(values, p.x);
                    putFloat(values, p.y);
                    break;
                }
                case kRect: {
                    auto r = std::get<engine::Rect>(*value);
                    putFloat(values, r.origin.x);
                    putFloat(values, r.origin.y);
                    putFloat(values, r.size.width);
                    putFloat(values, r.size.height);
                    break;
                }
            }
        }
        // The 64-bit mask is written as two ints, low half first. Attribute 33, for example, is
        // bit 1 of the second int.
        putInt(out, int(uint32_t(mask)));
        putInt(out, int(uint32_t(mask >> 32)));
        putInt(out, int(values.size()));
        out.insert(out.end(), values.begin(), values.end());
    }

    std::vector<std::string> m_strings;
    std::map<std::string, int> m_index;
};

}  // namespace

// Each file gets a new writer, so string indexes start again at 1.
std::vector<uint8_t> writeBobj(const FileDesc& file) { return BobjWriter().write(file); }

// The names go into the XML unchanged, so they should not contain characters such as & or <. The
// globalItems list is always written empty.
std::string writeLibraryIndex(const std::string& fileKey, const std::vector<std::string>& symbols) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + fileKey +
                    "</key><dict><key>libItems</key><array>";
    for (const auto& name : symbols) s += "<string>" + name + "</string>";
    return s + "</array><key>globalItems</key><array/></dict></dict></plist>\n";
}

}  // namespace movieclip_test
