#pragma once
// A number shown in a bitmap font. The number is formatted with a count of
// decimals ("%.2f" by default; whole numbers print without decimals, tiny
// ones as "0") or by a script converter. The node keeps a logical
// position, scale and box apart from the font's native size: with a font
// design size, a font size of 30 over a design size of 20 draws the label
// at 1.5 times whatever scale the owner sets, and the position the owner
// reads back is the one it set. Every text change re-places the label in
// its box by the alignment code (see TvTextAlign.h).

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/text/LabelBMFont.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

class TvBaseNumberTextNode : public engine::LabelBMFont {
public:
    // Null when the font cannot be loaded.
    static TvBaseNumberTextNode* node(float num, const engine::Size& dimensions, int alignment,
                                      const std::string& fontFile, float fontSize, float fontDesignSize);
    static TvBaseNumberTextNode* node(float num, const std::string& fontFile, float fontSize);
    ~TvBaseNumberTextNode() override;
    CORVEL_SCRIPT_OBJECT("TvBaseNumberTextNode", engine::LabelBMFont);

    using engine::LabelBMFont::initWithString;
    virtual bool initWithString(float num, const engine::Size& dimensions, int alignment, const std::string& fontFile,
                                float fontSize, float fontDesignSize);

    virtual float getTheNum() const { return theNum; }
    // digits < 0 keeps the current format.
    virtual void setTheNum(float num, int digits);
    virtual const engine::Size& getDimensions() const { return dimensions; }
    // Places the label in its box (see the .cpp).
    virtual void updateAlign();

    // Through the script converter when one is registered and answers,
    // else the built-in text. digits < 0 keeps the current format.
    std::string convertNumberToStr(float num, int digits);
    std::string convertNumberToStr(float num, const std::string& format);
    // Decimals of the format (0 to 30; negative counts keep the format).
    void setFormatByRemainnDigit(int digits);
    int getRemainnDigit() const { return remainnDigit; }
    const std::string& getFormat() const { return format; }

    // A script pair (target and function references) that turns a number
    // into its text; releasing is the bridge's.
    void registerNumToStrFunc(int target, int function);
    void unregisterNumToStrFunc();

    void setString(const std::string& text) override;
    void setString(const std::string& text, bool forceUpdate) override;

    using engine::LabelBMFont::setPosition;
    using engine::LabelBMFont::getPosition;
    void setPosition(const engine::Point& position) override;
    engine::Point getPosition() const override { return logicalPosition; }

    using engine::LabelBMFont::setScale;
    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    float getScale() const override { return logicalScale; }
    float getScaleX() const override;
    float getScaleY() const override;

    float getFontSize() const { return fontSize; }
    float getFontDesignSize() const { return fontDesignSize; }
    float getScaleFactor() const { return scaleFactor; }
    int getAlignment() const { return alignment; }

    // Read and written by scripts; the node itself does not consult it.
    static bool UseVerticalAlign;

    engine::Size dimensions;
    int alignment = 21;
    std::string fontName;
    float fontSize = 0;
    float fontDesignSize = 0;
    float scaleFactor = 1.0f;
    engine::Point logicalPosition;
    float logicalScale = 1.0f;
    float theNum = 0;
    int remainnDigit = 2;
    std::string format = "%.2f";
    int numToStrTarget = -1000;
    int numToStrFunction = -1000;

protected:
    TvBaseNumberTextNode() = default;
    // The built-in text of a number.
    static std::string builtInText(float num, const std::string& format);

private:
    engine::RefPtr<TvLuaFunctionDelegate> m_pNumToStr;
};

}  // namespace tavrin
