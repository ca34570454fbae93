/*
 * Shows an edit box's text with two overlaid labels and collects new text through the engine's
 * dialog. setText is the central step: it stores the real string, picks which label is visible,
 * applies the password mask and clips the result. Font changes and dialog answers both go through
 * it, so the display is worked out in one place. The labels come from initWithSize, and until then
 * setters that need them do nothing or just remember a colour.
 */
#include "controls/input/TvEditBoxImplAndroid.h"

#include "controls/input/TvEditBox.h"
#include "controls/input/TvEditBoxDelegate.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextAlignment.h"
#include "engine/text/TextEntryDialog.h"

namespace tavrin {

namespace {
const char* const kPasswordDot = "\xE2\x97\x8F";  // ●
}  // namespace

std::unique_ptr<TvEditBoxImpl> createSystemEditBox(TvEditBox* box) {
    return std::make_unique<TvEditBoxImplAndroid>(box);
}

TvEditBoxImplAndroid::TvEditBoxImplAndroid(TvEditBox* box)
    : m_pEditBox(box), m_pAlive(std::make_shared<TvEditBoxImplAndroid*>(this)) {}

TvEditBoxImplAndroid::~TvEditBoxImplAndroid() = default;

bool TvEditBoxImplAndroid::initWithSize(const engine::Size& size) {
    // The height must exceed 12 for the font size to be positive.
    const float fontSize = size.height - 12;
    m_pLabel = engine::LabelTTF::create("", "", fontSize);
    m_pLabelPlaceHolder = engine::LabelTTF::create("", "", fontSize);
    if (!m_pLabel || !m_pLabelPlaceHolder) return false;
    // Both labels sit at the same spot, so visibility decides which one is seen. As children of
    // the box they move with it, which is why the implementation needs no position handling of its
    // own.
    for (engine::LabelTTF* label : {m_pLabel.get(), m_pLabelPlaceHolder.get()}) {
        label->setAnchorPoint(engine::Point(0, 0.5f));
        label->setPosition(engine::Point(5, size.height / 2));
        m_pEditBox->addChild(label);
    }
    // Colours chosen before the labels existed were kept in these fields and are applied now.
    m_pLabel->setColor(m_colText);
    m_pLabelPlaceHolder->setColor(m_colPlaceHolder);
    m_pLabelPlaceHolder->setVisible(false);
    m_tSize = size;
    return true;
}

void TvEditBoxImplAndroid::setFont(const std::string& name, float size) {
    // The placeholder label takes this font too, so a different placeholder font has to be set
    // after this call.
    for (engine::LabelTTF* label : {m_pLabel.get(), m_pLabelPlaceHolder.get()}) {
        if (!label) continue;
        label->setFontName(name);
        label->setFontSize(size);
    }
    setText(m_sText.c_str());  // the clip follows the new width
}

void TvEditBoxImplAndroid::setFontColor(const engine::Color3B& color) {
    m_colText = color;
    if (m_pLabel) m_pLabel->setColor(color);
}

void TvEditBoxImplAndroid::setPlaceholderFont(const std::string& name, float size) {
    if (!m_pLabelPlaceHolder) return;
    m_pLabelPlaceHolder->setFontName(name);
    m_pLabelPlaceHolder->setFontSize(size);
}

void TvEditBoxImplAndroid::setPlaceholderFontColor(const engine::Color3B& color) {
    m_colPlaceHolder = color;
    if (m_pLabelPlaceHolder) m_pLabelPlaceHolder->setColor(color);
}

void TvEditBoxImplAndroid::setText(const char* text) {
    if (!text || !m_pLabel) return;
    m_sText = text;
    // The placeholder label is shown even if its own string is still empty; setPlaceHolder can
    // fill it in later.
    if (m_sText.empty()) {
        m_pLabelPlaceHolder->setVisible(true);
        m_pLabel->setString("");
        return;
    }
    m_pLabelPlaceHolder->setVisible(false);
    std::string shown;
    // Only the label is masked. m_sText keeps the real text for getText, the dialog and the
    // delegate. The flag is read here, so a change of flag shows at the next setText.
    if (m_nInputFlag == 0) {
        for (size_t i = 0, n = engine::utf8Length(m_sText); i < n; ++i) shown += kPasswordDot;
    } else {
        shown = m_sText;
    }
    m_pLabel->setString(shown);
    // Clipped at the right, inside the box's edge.
    engine::Rect rect = m_pLabel->getTextureRect();
    const float room = m_tSize.width - 10;
    if (rect.size.width > room && room > 0) {
        rect.size.width = room;
        m_pLabel->setTextureRect(rect, false, rect.size);
    }
}

void TvEditBoxImplAndroid::setPlaceHolder(const char* text) {
    if (!text || !m_pLabelPlaceHolder) return;
    m_sPlaceHolder = text;
    // Entered text takes precedence: the new placeholder is stored but stays hidden until the text
    // is empty.
    if (!m_sPlaceHolder.empty() && m_sText.empty()) m_pLabelPlaceHolder->setVisible(true);
    m_pLabelPlaceHolder->setString(m_sPlaceHolder);
}

void TvEditBoxImplAndroid::openKeyboard() {
    if (m_pDelegate) m_pDelegate->editingDidBegin(m_pEditBox);
    std::weak_ptr<TvEditBoxImplAndroid*> alive = m_pAlive;
    // The dialog starts from the unmasked text and the settings held at this moment, so later
    // setter calls count from the next opening.
    engine::showTextEntryDialog(m_sPlaceHolder, m_sText, m_nInputMode, m_nInputFlag, m_nReturnType, m_nMaxLength,
                                [alive](const std::string& text) {
                                    if (auto self = alive.lock()) (*self)->onTextEntered(text);
                                });
}

void TvEditBoxImplAndroid::onTextEntered(const std::string& text) {
    // Stored and displayed first, so a delegate that reads the box during textChanged already
    // finds the new text. The three notifications follow for each answer, even if the text is the
    // same as before.
    setText(text.c_str());
    // A delegate may destroy the box from any of its notifications.
    std::weak_ptr<TvEditBoxImplAndroid*> alive = m_pAlive;
    if (m_pDelegate) m_pDelegate->textChanged(m_pEditBox, m_sText);
    if (!alive.expired() && m_pDelegate) m_pDelegate->editingDidEnd(m_pEditBox);
    if (!alive.expired() && m_pDelegate) m_pDelegate->returnPressed(m_pEditBox);
}

}  // namespace tavrin
