#pragma once
// A bitmap font described by a text-format .fnt file: "info", "common",
// "page", "char" and "kerning" lines. Units are pixels of the page image.

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontChar {
    uint32_t id = 0;
    Rect rect;  // in the page image, top-left origin
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Cached by path; null (and a log line) when the file is missing or
    // not a usable font description.
    static BMFontConfiguration* create(const std::string& fntFile);
    static void purgeCache();
    // Parses the text of a .fnt file; `directory` locates its pages.
    bool initWithText(const std::string& text, const std::string& directory);

    const std::string& getFace() const { return m_face; }
    float getFontSize() const { return m_fontSize; }
    float getCommonHeight() const { return m_lineHeight; }
    float getBase() const { return m_base; }
    // Path of the page image (resolved against the font's directory).
    const std::string& getAtlasName() const { return m_pages.empty() ? m_empty : m_pages.begin()->second; }
    const std::map<int, std::string>& getPages() const { return m_pages; }
    const BMFontChar* getChar(uint32_t id) const;
    size_t getCharCount() const { return m_chars.size(); }
    float getKerning(uint32_t first, uint32_t second) const;
    Rect getPadding() const { return m_padding; }  // left, top, right, bottom in origin/size

private:
    BMFontConfiguration() = default;
    std::string m_face;
    float m_fontSize = 0, m_lineHeight = 0, m_base = 0;
    Rect m_padding;
    std::map<int, std::string> m_pages;
    std::unordered_map<uint32_t, BMFontChar> m_chars;
    std::unordered_map<uint64_t, float> m_kerning;
    std::string m_empty;
};

}  // namespace engine
