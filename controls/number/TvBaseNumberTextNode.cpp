#include "controls/number/TvBaseNumberTextNode.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "controls/number/TvTextAlign.h"
#include "host/bridge/TvLuaEngine.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

bool TvBaseNumberTextNode::UseVerticalAlign = true;

namespace {
// Wider formats only print noise digits of a float.
constexpr int kMaxDigits = 30;
// Whole numbers up to this print as 64-bit integers; floats beyond are
// all whole and print through the format without decimals.
constexpr double kInt64Limit = 9.2e18;
}  // namespace

TvBaseNumberTextNode* TvBaseNumberTextNode::node(float num, const engine::Size& dimensions, int alignment,
                                                 const std::string& fontFile, float fontSize, float fontDesignSize) {
    auto* n = new TvBaseNumberTextNode();
    if (!n->initWithString(num, dimensions, alignment, fontFile, fontSize, fontDesignSize)) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

TvBaseNumberTextNode* TvBaseNumberTextNode::node(float num, const std::string& fontFile, float fontSize) {
    return node(num, engine::Size(), 21, fontFile, fontSize, 0);
}

TvBaseNumberTextNode::~TvBaseNumberTextNode() = default;

bool TvBaseNumberTextNode::initWithString(float num, const engine::Size& box, int align, const std::string& fontFile,
                                          float size, float designSize) {
    alignment = align;
    fontName = fontFile;
    fontSize = size;
    dimensions = box;
    if (std::fabs(designSize) >= FLT_EPSILON) {
        fontDesignSize = designSize;
        scaleFactor = fontSize / fontDesignSize;
    }
    const std::string text = convertNumberToStr(num, remainnDigit);
    theNum = num;
    engine::TextHAlignment h;
    engine::TextVAlignment v;
    TvTextAlignmentToEngineAlignment(alignment, h, v);
    // The label lays the text out in the box as it is drawn: the logical
    // box in the label's own (font design) units.
    const float unit = scaleFactor > 0 ? scaleFactor : 1;
    if (!engine::LabelBMFont::initWithString(text, fontFile, box.width / unit, box.height / unit, h, v,
                                             engine::Point()))
        return false;
    // Drawn at the font size from the start, placed in the box.
    setScale(1);
    updateAlign();
    return true;
}

void TvBaseNumberTextNode::setTheNum(float num, int digits) {
    theNum = num;
    setString(convertNumberToStr(num, digits));
}

std::string TvBaseNumberTextNode::convertNumberToStr(float num, int digits) {
    setFormatByRemainnDigit(digits);
    return convertNumberToStr(num, format);
}

std::string TvBaseNumberTextNode::convertNumberToStr(float num, const std::string& fmt) {
    if (m_pNumToStr && numToStrFunction > 0) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) {
            std::string text;
            // A converter that fails (or answers no string) leaves the
            // built-in text.
            if (bridge->executeTvNumToStrFunction(numToStrTarget, numToStrFunction, num, &text) == 1) return text;
        }
    }
    return builtInText(num, fmt);
}

std::string TvBaseNumberTextNode::builtInText(float num, const std::string& fmt) {
    if (std::fabs(num) < FLT_EPSILON) return "0";
    const double whole = std::trunc(static_cast<double>(num));
    if (std::fabs(num - whole) < FLT_EPSILON) {
        if (std::fabs(whole) < kInt64Limit) return std::to_string(static_cast<long long>(whole));
        char big[64];
        std::snprintf(big, sizeof big, "%.0f", whole);
        return big;
    }
    // Most numbers fit the small buffer; longer ones are formatted again
    // into one of their length.
    char small[64];
    const int length = std::snprintf(small, sizeof small, fmt.c_str(), static_cast<double>(num));
    if (length <= 0) return std::string();
    if (static_cast<size_t>(length) < sizeof small) return std::string(small, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), fmt.c_str(), static_cast<double>(num));
    text.resize(static_cast<size_t>(length));
    return text;
}

void TvBaseNumberTextNode::setFormatByRemainnDigit(int digits) {
    if (digits < 0 || digits == remainnDigit) return;
    remainnDigit = digits > kMaxDigits ? kMaxDigits : digits;
    format = "%." + std::to_string(remainnDigit) + "f";
}

void TvBaseNumberTextNode::registerNumToStrFunc(int target, int function) {
    // The delegate gives the previous pair back to the bridge.
    m_pNumToStr = TvLuaFunctionDelegate::create(target, function);
    numToStrTarget = target;
    numToStrFunction = function;
}

void TvBaseNumberTextNode::unregisterNumToStrFunc() {
    m_pNumToStr = nullptr;
    numToStrTarget = -1000;
    numToStrFunction = -1000;
}

void TvBaseNumberTextNode::setString(const std::string& text) {
    engine::LabelBMFont::setString(text);
    updateAlign();
}

void TvBaseNumberTextNode::setString(const std::string& text, bool forceUpdate) {
    engine::LabelBMFont::setString(text, forceUpdate);
    updateAlign();
}

// What the drawn label gains or loses against the logical box is shared
// out on the centred axes, so it stays centred on the logical box (a label
// with a box fills it exactly; one without is centred by its extent).
void TvBaseNumberTextNode::updateAlign() {
    const engine::Size content = engine::LabelBMFont::getContentSize();
    const float spareH = dimensions.height != 0 ? dimensions.height - content.height * scaleFactor : 0;
    const float spareW = dimensions.width != 0 ? dimensions.width - content.width * scaleFactor : 0;
    float x = logicalPosition.x, y = logicalPosition.y;
    if (alignment % 10 == 3) x += spareW / 2;
    if (alignment / 10 == 3) y += spareH / 2;
    engine::LabelBMFont::setPosition(engine::Point(x, y));
}

void TvBaseNumberTextNode::setPosition(const engine::Point& position) {
    logicalPosition = position;
    updateAlign();
}

void TvBaseNumberTextNode::setScale(float scale) {
    logicalScale = scale;
    engine::LabelBMFont::setScale(scale * scaleFactor);
}

void TvBaseNumberTextNode::setScaleX(float scale) { engine::LabelBMFont::setScaleX(scale * scaleFactor); }
void TvBaseNumberTextNode::setScaleY(float scale) { engine::LabelBMFont::setScaleY(scale * scaleFactor); }

float TvBaseNumberTextNode::getScaleX() const {
    return engine::LabelBMFont::getScaleX() / (scaleFactor != 0 ? scaleFactor : 1);
}

float TvBaseNumberTextNode::getScaleY() const {
    return engine::LabelBMFont::getScaleY() / (scaleFactor != 0 ? scaleFactor : 1);
}

}  // namespace tavrin
