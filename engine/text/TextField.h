#pragma once
// An editable TrueType label: shows a placeholder (in its own colour) while
// empty, takes text from the keyboard while attached to it, and tells its
// delegate about attaching, detaching, insertions and deletions (a
// delegate may refuse each).

#include "engine/text/LabelTTF.h"
#include "engine/touch/TouchDelegates.h"

#include <string>

namespace engine {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Return true to refuse.
    virtual bool onTextFieldAttachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextField* sender) { return false; }
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, size_t length) { return false; }
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* deleted, size_t length) { return false; }
};

class TextField : public LabelTTF, public IMEDelegate {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    static TextField* create(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);
    // The text block placed in the box's height by `vAlignment`.
    static TextField* create(const std::string& placeholder, const Size& dimensions, TextHAlignment hAlignment,
                             TextVAlignment vAlignment, const std::string& fontName, float fontSize);
    ~TextField() override;
    CORVEL_SCRIPT_OBJECT("TextField", LabelTTF);

    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment hAlignment,
                             TextVAlignment vAlignment, const std::string& fontName, float fontSize);

    // Shows the keyboard and takes its text (false when refused).
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    bool isAttachedWithIME() const { return m_attached; }

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }

    // The entered text (the placeholder is not part of it).
    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_inputText; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setColorSpaceHolder(const Color3B& color);
    const Color3B& getColorSpaceHolder() const { return m_placeholderColor; }
    void setTextColor(const Color3B& color);
    // 0: no limit. Counted in characters.
    void setMaxLength(size_t n) { m_maxLength = n; }
    size_t getMaxLength() const { return m_maxLength; }
    size_t getCharCount() const { return utf8Length(m_inputText); }

    // IME delegate.
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override { m_attached = true; }
    void didDetachWithIME() override { m_attached = false; }
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_inputText.c_str(); }

protected:
    TextField() = default;
    void showCurrent();
    static void setKeyboardShown(bool shown);

    std::string m_inputText, m_placeholder;
    Color3B m_placeholderColor = Color3B(127, 127, 127);
    Color3B m_textColor = Color3B(255, 255, 255);
    TextFieldDelegate* m_delegate = nullptr;
    size_t m_maxLength = 0;
    bool m_attached = false;
};

}  // namespace engine
