/*
 * Puts a clickable scene node in front of a platform text-entry implementation that it creates and
 * owns. Setters keep a copy of some values and forward to the implementation if there is one, so
 * initWithSize has to come before fonts, colours or text can take effect. A click travels from the
 * node's event dispatcher through touchDownAction to openKeyboard, while soft-keyboard
 * notifications arrive through the IME dispatcher and leave as integer events from dispatchEvent.
 */
#include "controls/input/TvEditBox.h"

#include <climits>
#include <cmath>

#include "engine/touch/TouchDispatcher.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEvent.h"
#include "host/constants/EventTypes.h"

namespace tavrin {

namespace {
// The top edge of a keyboard frame (GL orientation: y up).
float topEdge(const engine::Rect& frame) { return frame.origin.y + frame.size.height; }
}  // namespace

TvEditBox* TvEditBox::create(const engine::Size& size) {
    auto* box = new TvEditBox();
    if (!box->initWithSize(size)) {
        // A box that failed to initialise is given up here, so the caller sees either a usable box
        // or null. On success the creation reference goes to autorelease, and a caller who wants
        // to keep the box must hold its own.
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

TvEditBox::~TvEditBox() {
    // No keyboard notification may reach a box being destroyed.
    engine::IMEDispatcher::getInstance()->removeDelegate(this);
}

// Takes the content size the node has now, so that size must be set first: the implementation
// derives its font size and clipping width from it.
bool TvEditBox::init() { return initWithSize(getContentSize()); }

bool TvEditBox::initWithSize(const engine::Size& size) {
    if (!TvBaseNode::init()) return false;
    // The qualified call bypasses the override in this class, which would forward the size to an
    // implementation. The new one gets it through its own initWithSize instead.
    engine::Node::setContentSize(size);
    m_pEditBoxImpl = createSystemEditBox(this);
    if (!m_pEditBoxImpl || !m_pEditBoxImpl->initWithSize(size)) return false;
    // Initialisation can run again, for example from a script on a box made by create. The flag
    // keeps the click listener and the IME delegate from being registered twice, and coming last
    // means a failed first attempt registers neither.
    if (!m_bListening) {
        mapEventListener(getEventDispatcher(), TOUCH_EVENT_CLICK, this, tv_event_selector(TvEditBox::touchDownAction), 0);
        engine::IMEDispatcher::getInstance()->addDelegate(this);
        m_bListening = true;
    }
    return true;
}

void TvEditBox::touchDownAction(TvEvent*) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->openKeyboard();
}

void TvEditBox::setText(const char* text) {
    // Null leaves the present text alone, whereas an empty string clears it and brings the
    // placeholder back.
    if (!text) return;
    m_sText = text;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setText(text);
}

// Asks the implementation and not m_sText, because text entered in the dialog is stored there and
// never written back to this copy.
std::string TvEditBox::getText() const {
    if (!m_pEditBoxImpl) return std::string();
    const char* text = m_pEditBoxImpl->getText();
    return text ? text : "";
}

void TvEditBox::setPlaceHolder(const char* text) {
    if (!text) return;
    m_sPlaceHolder = text;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setPlaceHolder(text);
}

void TvEditBox::setFont(const char* name, float size) {
    if (name && m_pEditBoxImpl) m_pEditBoxImpl->setFont(name, size);
}

void TvEditBox::setPlaceholderFont(const char* name, float size) {
    if (name && m_pEditBoxImpl) m_pEditBoxImpl->setPlaceholderFont(name, size);
}

void TvEditBox::setFontColor(const engine::Color3B& color) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setFontColor(color);
}

void TvEditBox::setPlaceholderFontColor(const engine::Color3B& color) {
    if (m_pEditBoxImpl) m_pEditBoxImpl->setPlaceholderFontColor(color);
}

void TvEditBox::setInputMode(int mode) {
    m_nInputMode = mode;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setInputMode(mode);
}

void TvEditBox::setInputFlag(int flag) {
    m_nInputFlag = flag;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setInputFlag(flag);
}

void TvEditBox::setMaxLength(int length) {
    m_nMaxLength = length;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setMaxLength(length);
}

void TvEditBox::setReturnType(int type) {
    m_nReturnType = type;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setReturnType(type);
}

// The same raw pointer is kept here and in the implementation, so the delegate must outlive the
// box or be replaced with null before it goes.
void TvEditBox::setDelegate(TvEditBoxDelegate* delegate) {
    m_pDelegate = delegate;
    if (m_pEditBoxImpl) m_pEditBoxImpl->setDelegate(delegate);
}

void TvEditBox::setPosition(const engine::Point& position) {
    TvBaseNode::setPosition(position);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setPosition(position);
}

void TvEditBox::setAnchorPoint(const engine::Point& anchor) {
    TvBaseNode::setAnchorPoint(anchor);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setAnchorPoint(anchor);
}

void TvEditBox::setContentSize(const engine::Size& size) {
    TvBaseNode::setContentSize(size);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setContentSize(size);
}

void TvEditBox::setVisible(bool visible) {
    TvBaseNode::setVisible(visible);
    if (m_pEditBoxImpl) m_pEditBoxImpl->setVisible(visible);
}

void TvEditBox::onEnter() {
    TvBaseNode::onEnter();
    if (m_pEditBoxImpl) m_pEditBoxImpl->onEnter();
}

void TvEditBox::onExit() {
    TvBaseNode::onExit();
    if (m_pEditBoxImpl) m_pEditBoxImpl->closeKeyboard();
}

void TvEditBox::visit(engine::RenderContext* context, const engine::AffineTransform& parentToWorld) {
    TvBaseNode::visit(context, parentToWorld);
    if (m_pEditBoxImpl) m_pEditBoxImpl->visit();
}

void TvEditBox::keyboardWillShow(const engine::IMEKeyboardNotificationInfo& info) {
    // The height reached is taken from the frame the keyboard moves to: an end frame at y 0 and
    // 300 high gives 300.
    if (m_pEditBoxImpl) dispatchEvent(EDITBOX_KEYBOARD_WILL_SHOW, topEdge(info.end));
}

void TvEditBox::keyboardDidShow(const engine::IMEKeyboardNotificationInfo& info) {
    dispatchEvent(EDITBOX_KEYBOARD_DID_SHOW, topEdge(info.end));
}

// The frame being left is the one on screen; the end frame lies below it.
void TvEditBox::keyboardWillHide(const engine::IMEKeyboardNotificationInfo& info) {
    // With a begin frame at y 0 and 300 high this sends -300, which cancels the 300 sent when the
    // keyboard appeared.
    if (m_pEditBoxImpl) dispatchEvent(EDITBOX_KEYBOARD_WILL_HIDE, -topEdge(info.begin));
}

void TvEditBox::keyboardDidHide(const engine::IMEKeyboardNotificationInfo& info) {
    dispatchEvent(EDITBOX_KEYBOARD_DID_HIDE, -topEdge(info.begin));
}

void TvEditBox::dispatchEvent(int type, float value) {
    // Kept alive by the dispatch: a listener may release the box.
    engine::RefPtr<TvEditBox> self(this);
    // Truncation goes toward zero, so 300.7 becomes 300 and -300.7 becomes -300, and a show and
    // hide pair still cancels out. NaN and infinities become 0. The work is done in double because
    // INT_MAX has no exact float value, and the clamp below comes before the cast since converting
    // an out-of-range value to int is undefined; 3e9 ends as INT_MAX.
    const double v = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0;
    const int integral = v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v);
    engine::RefPtr<TvEvent> event = engine::RefPtr<TvEvent>::adopt(new TvEventInt(type, integral));
    getEventDispatcher()->dispatchEvent(event.get());
}

}  // namespace tavrin
