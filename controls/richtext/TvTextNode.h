#pragma once
// A TrueType text label with a box and a text alignment code (two digits,
// see controls/number/TvTextAlign.h), or without a box (code 0). Rich
// text runs and movie clip text elements are made of it.

#include <string>

#include "engine/text/LabelTTF.h"

namespace tavrin {

class TvTextNode : public engine::LabelTTF {
public:
    // Null when the label cannot be made.
    static TvTextNode* node(const std::string& text, const engine::Size& box, int alignment,
                            const std::string& fontName, float fontSize);
    static TvTextNode* node(const std::string& text, const std::string& fontName, float fontSize);
    static TvTextNode* create(const std::string& text, const engine::Size& box, int alignment,
                              const std::string& fontName, float fontSize) {
        return node(text, box, alignment, fontName, fontSize);
    }
    static TvTextNode* create(const std::string& text, const std::string& fontName, float fontSize) {
        return node(text, fontName, fontSize);
    }
    CORVEL_SCRIPT_OBJECT("TvTextNode", engine::LabelTTF);

    int getTvAlignment() const { return m_nTvAlignment; }

private:
    TvTextNode() = default;
    int m_nTvAlignment = 0;
};

}  // namespace tavrin
