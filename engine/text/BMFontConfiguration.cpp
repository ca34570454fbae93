/*
 * Loads text bitmap-font descriptions and answers lookups of glyphs and kerning pairs. create
 * first asks a cache shared by the whole process; on a miss it reads the file and lets
 * initWithText parse it, and it caches the result only on success. The parser goes line by line:
 * the first word picks the branch, fields splits the rest into pairs, and f and l turn values into
 * numbers.
 */
#include "engine/text/BMFontConfiguration.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/ResourceFile.h"

#include <cstdlib>
#include <sstream>

namespace engine {

namespace {
// A font description is small text; anything bigger is refused.
constexpr size_t kMaxFntBytes = 4u << 20;
// Once this many glyphs are stored, further char lines are skipped and the font still loads.
constexpr size_t kMaxChars = 65536;

// The map is made on first use and not deleted, so its entries are not destroyed during program
// exit.
std::map<std::string, RefPtr<BMFontConfiguration>>& cache() {
    static auto* c = new std::map<std::string, RefPtr<BMFontConfiguration>>();
    return *c;
}

// key=value pairs of one line; quoted values keep their spaces.
std::map<std::string, std::string> fields(const std::string& line, size_t from) {
    std::map<std::string, std::string> out;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t k = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(k, i - k);
        // A word without an equals sign is dropped, and scanning goes on after it.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. i then ends up at n + 1, which the i <
            // n tests handle.
            if (end == std::string::npos) end = n;
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t v = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(v, i - v);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// A missing key and text that is not a number both give 0.
float f(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? 0.f : std::strtof(it->second.c_str(), nullptr);
}
long l(const std::map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : std::strtol(it->second.c_str(), nullptr, 10);
}
}  // namespace

// The cache owns the result, so a caller that keeps it past purgeCache needs its own reference.
// Failures are not cached, so the next call reads the file again.
BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    auto it = cache().find(fntFile);
    if (it != cache().end()) return it->second.get();
    std::string full = resolveResourcePath(fntFile);
    std::vector<uint8_t> bytes;
    if (!readResourceFile(full, bytes, kMaxFntBytes)) {
        log("BMFontConfiguration: cannot read %s", fntFile.c_str());
        return nullptr;
    }
    auto config = RefPtr<BMFontConfiguration>::adopt(new BMFontConfiguration());
    if (!config->initWithText(std::string(bytes.begin(), bytes.end()), directoryOf(full))) {
        log("BMFontConfiguration: %s is not a text bitmap-font description", fntFile.c_str());
        return nullptr;
    }
    cache()[fntFile] = config;
    return config.get();
}

void BMFontConfiguration::purgeCache() { cache().clear(); }

bool BMFontConfiguration::initWithText(const std::string& text, const std::string& directory) {
    std::istringstream in(text);
    std::string line;
    bool sawCommon = false;
    while (std::getline(in, line)) {
        size_t sp = line.find_first_of(" \t");
        std::string tag = line.substr(0, sp);
        // A line with just a tag has no separator; starting at its end gives fields nothing to
        // read.
        if (sp == std::string::npos) sp = line.size();
        if (tag == "info") {
            auto m = fields(line, sp);
            m_face = m["face"];
            m_fontSize = f(m, "size");
            int p[4] = {0, 0, 0, 0};
            std::istringstream ps(m["padding"]);
            std::string part;
            for (int k = 0; k < 4 && std::getline(ps, part, ','); ++k) p[k] = std::atoi(part.c_str());
            // The rectangle holds left, top, right and bottom: padding=1,2,3,4 becomes Rect(4, 1,
            // 2, 3). Missing numbers stay 0.
            m_padding = Rect((float)p[3], (float)p[0], (float)p[1], (float)p[2]);
        } else if (tag == "common") {
            auto m = fields(line, sp);
            m_lineHeight = f(m, "lineHeight");
            m_base = f(m, "base");
            sawCommon = true;
        } else if (tag == "page") {
            auto m = fields(line, sp);
            std::string file = m["file"];
            // No separator is added, so directory has to end with one.
            if (!file.empty()) m_pages[(int)l(m, "id")] = file[0] == '/' ? file : directory + file;
        } else if (tag == "char") {
            if (m_chars.size() >= kMaxChars) continue;
            auto m = fields(line, sp);
            long id = l(m, "id");
            // Checked as long, before the cast to 32 bits could wrap. 0x10FFFF is the last Unicode
            // code point.
            if (id < 0 || id > 0x10FFFF) continue;
            BMFontChar c;
            c.id = (uint32_t)id;
            c.rect = Rect(f(m, "x"), f(m, "y"), f(m, "width"), f(m, "height"));
            if (c.rect.size.width < 0 || c.rect.size.height < 0) continue;
            c.xOffset = f(m, "xoffset");
            c.yOffset = f(m, "yoffset");
            c.xAdvance = f(m, "xadvance");
            c.page = (int)l(m, "page");
            m_chars[c.id] = c;
        } else if (tag == "kerning") {
            auto m = fields(line, sp);
            long a = l(m, "first"), b = l(m, "second");
            if (a < 0 || b < 0 || a > 0x10FFFF || b > 0x10FFFF) continue;
            // The first character fills the upper 32 bits, so the pair A, V differs from V, A.
            // getKerning builds the same key.
            m_kerning[((uint64_t)a << 32) | (uint64_t)b] = f(m, "amount");
        }
    }
    // Fields may be partly filled when this is false; create then drops the object.
    return sawCommon && !m_pages.empty() && m_lineHeight > 0;
}

// The pointer leads into the map and is valid as long as the configuration lives and is not parsed
// again.
const BMFontChar* BMFontConfiguration::getChar(uint32_t id) const {
    auto it = m_chars.find(id);
    return it == m_chars.end() ? nullptr : &it->second;
}

float BMFontConfiguration::getKerning(uint32_t a, uint32_t b) const {
    auto it = m_kerning.find(((uint64_t)a << 32) | b);
    return it == m_kerning.end() ? 0.f : it->second;
}

}  // namespace engine
