/*
 * Collects the settings of one input box until show passes them on. Setters only store values, and
 * fields left alone keep the defaults below, so a box can be shown straight after create. The
 * object does not receive the answer itself.
 */
#pragma once
// A text input box shown by the shell; its answer comes back through the
// shell's script callbacks.

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace tavrin {

class TvInputBox : public engine::Ref {
public:
    // These values go to the shell as plain integers, so changing a number here changes what the
    // shell receives. The setters take int and do no range check.
    enum Style { STYLE_SINGLE_LINE_TEXT = 1, STYLE_PASSWORD = 2, STYLE_MULTI_LINE_TEXT = 3 };
    enum KeyboardType { KEYBOARD_NORMAL = 1, KEYBOARD_EMAIL = 2, KEYBOARD_URL = 3, KEYBOARD_NUMBER = 4 };
    enum Alignment { ALIGNMENT_LEFT = 1, ALIGNMENT_RIGHT = 2, ALIGNMENT_CENTER = 3 };

    // The caller must retain the box to keep it beyond the current autorelease pool.
    static TvInputBox* create();  // autoreleased
    CORVEL_SCRIPT_OBJECT("TvInputBox", engine::Ref);

    void setTitle(const std::string& title) { m_sTitle = title; }
    void setMessage(const std::string& message) { m_sMessage = message; }
    void setStyle(int style) { m_nStyle = style; }
    void setKeyboardType(int type) { m_nKeyboardType = type; }
    void setPlaceholder(const std::string& placeholder) { m_sPlaceholder = placeholder; }
    void setTextAlignment(int alignment) { m_nTextAlignment = alignment; }
    void setText(const std::string& text) { m_sText = text; }
    void setFontSize(int size) { m_nFontSize = size; }
    // Buttons keep the order in which they were added; repeated titles or tags are kept, and there
    // is no call to remove one.
    void addButton(const std::string& title, int tag) { m_vButtons.emplace_back(title, tag); }

    const std::string& getTitle() const { return m_sTitle; }
    const std::string& getMessage() const { return m_sMessage; }
    int getStyle() const { return m_nStyle; }
    int getKeyboardType() const { return m_nKeyboardType; }
    const std::string& getPlaceholder() const { return m_sPlaceholder; }
    int getTextAlignment() const { return m_nTextAlignment; }
    const std::string& getText() const { return m_sText; }
    int getFontSize() const { return m_nFontSize; }
    const std::vector<std::pair<std::string, int>>& getButtons() const { return m_vButtons; }

    void show();

private:
    // Private, so boxes come from create and are already autoreleased.
    TvInputBox() = default;

    std::string m_sTitle = "Title";
    std::string m_sMessage = "Description";
    int m_nStyle = STYLE_SINGLE_LINE_TEXT;
    int m_nKeyboardType = KEYBOARD_NORMAL;
    std::string m_sPlaceholder = "Input";
    std::string m_sText;
    int m_nTextAlignment = ALIGNMENT_LEFT;
    int m_nFontSize = 0;
    std::vector<std::pair<std::string, int>> m_vButtons;
};

}  // namespace tavrin
