/*
 * Holds the entered text and decides what the label draws: the placeholder while the entry is
 * empty, the entry otherwise. Keyboard input arrives from the IME dispatcher through insertText
 * and deleteBackward, where the delegate may refuse it before m_inputText changes. Whatever
 * changes the text, the placeholder or a colour ends in showCurrent, which rebuilds the texture.
 * Registration with the dispatcher lasts from a successful init to the destructor.
 */
#include "engine/text/TextField.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/touch/TouchDispatcher.h"

namespace engine {

TextField* TextField::create(const std::string& placeholder, const std::string& font, float size) {
    return create(placeholder, Size(), TextHAlignment::LEFT, font, size);
}

TextField* TextField::create(const std::string& placeholder, const Size& box, TextHAlignment a,
                             const std::string& font, float size) {
    return create(placeholder, box, a, TextVAlignment::TOP, font, size);
}

TextField* TextField::create(const std::string& placeholder, const Size& box, TextHAlignment h, TextVAlignment v,
                             const std::string& font, float size) {
    auto* t = new TextField();
    if (!t->initWithPlaceHolder(placeholder, box, h, v, font, size)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

TextField::~TextField() {
    // Out of the dispatcher first: hiding the keyboard notifies every
    // listener, and this one is half destroyed.
    bool attached = m_attached;
    // The flag is copied first because a didDetachWithIME call during removal would clear it.
    IMEDispatcher::getInstance()->removeDelegate(this);
    if (attached) setKeyboardShown(false);
}

bool TextField::initWithPlaceHolder(const std::string& placeholder, const Size& box, TextHAlignment a,
                                    const std::string& font, float size) {
    return initWithPlaceHolder(placeholder, box, a, TextVAlignment::TOP, font, size);
}

bool TextField::initWithPlaceHolder(const std::string& placeholder, const Size& box, TextHAlignment h,
                                    TextVAlignment v, const std::string& font, float size) {
    m_placeholder = placeholder;
    // On failure the object is not yet registered with the dispatcher, and create() releases it.
    if (!initWithString(placeholder, font, size, box, h, v)) return false;
    IMEDispatcher::getInstance()->addDelegate(this);
    showCurrent();
    return true;
}

void TextField::setKeyboardShown(bool shown) {
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(shown);
}

bool TextField::attachWithIME() {
    // m_attached is not set here but by the dispatcher's didAttachWithIME callback; the keyboard
    // appears only once the dispatcher has agreed.
    if (!IMEDispatcher::getInstance()->attachDelegateWithIME(this)) return false;
    setKeyboardShown(true);
    return true;
}

bool TextField::detachWithIME() {
    if (!IMEDispatcher::getInstance()->detachDelegateWithIME(this)) return false;
    setKeyboardShown(false);
    return true;
}

// Delegates answer true to refuse, hence the negation; without a delegate attaching is allowed.
bool TextField::canAttachWithIME() { return !(m_delegate && m_delegate->onTextFieldAttachWithIME(this)); }
bool TextField::canDetachWithIME() { return !(m_delegate && m_delegate->onTextFieldDetachWithIME(this)); }

// Only the part before the first line feed is entered and the rest is dropped: "ab\ncd" adds "ab",
// then offers "\n" to the delegate, then detaches.
void TextField::insertText(const char* text, size_t length) {
    if (!text || length == 0) return;
    std::string insert(text, length);
    size_t newline = insert.find('\n');
    if (newline != std::string::npos) insert.resize(newline);
    if (!insert.empty()) {
        if (m_maxLength > 0) {
            // The limit may have been lowered below the current count; with limit 3 and 5
            // characters the unsigned subtraction would wrap, so the room is 0.
            size_t room = m_maxLength > getCharCount() ? m_maxLength - getCharCount() : 0;
            insert = utf8Prefix(insert, room);
        }
        // The delegate sees the text as already cut to the limit, and is not asked when nothing is
        // left.
        if (!insert.empty() && !(m_delegate && m_delegate->onTextFieldInsertText(this, insert.c_str(), insert.size()))) {
            m_inputText += insert;
            showCurrent();
        }
    }
    if (newline == std::string::npos) return;
    // A line feed ends the entry, unless the delegate takes it.
    if (m_delegate && m_delegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextField::deleteBackward() {
    if (m_inputText.empty()) return;
    std::string shorter = utf8DropLast(m_inputText);
    // The removed bytes are the tail beyond the shortened text, so a multi-byte character reaches
    // the delegate whole.
    std::string deleted = m_inputText.substr(shorter.size());
    if (m_delegate && m_delegate->onTextFieldDeleteBackward(this, deleted.c_str(), deleted.size())) return;
    m_inputText = shorter;
    showCurrent();
}

void TextField::setString(const std::string& text) {
    // Text set by the program is cut to the limit too, but the delegate is not asked.
    m_inputText = m_maxLength > 0 ? utf8Prefix(text, m_maxLength) : text;
    showCurrent();
}

void TextField::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    showCurrent();
}

void TextField::setColorSpaceHolder(const Color3B& c) {
    m_placeholderColor = c;
    showCurrent();
}

void TextField::setTextColor(const Color3B& c) {
    m_textColor = c;
    showCurrent();
}

// The placeholder goes only into m_text, never into m_inputText, so getString stays empty while it
// shows.
void TextField::showCurrent() {
    bool empty = m_inputText.empty();
    m_style.fill = empty ? m_placeholderColor : m_textColor;
    m_text = empty ? m_placeholder : m_inputText;
    updateTexture();
}

}  // namespace engine
