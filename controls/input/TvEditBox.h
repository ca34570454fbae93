#pragma once
// A box that, when clicked, opens the platform's text-entry dialog and
// shows the entered text (or, with input flag 0, one "●" a character) in
// a label inside it, or its placeholder while empty. Input mode, input
// flag, return type and maximum length pass to the dialog unchanged.
//
// The box also hears the soft keyboard and raises, on its own dispatcher,
// EDITBOX_KEYBOARD_WILL_SHOW / _DID_SHOW with the top edge of the
// keyboard's frame, and EDITBOX_KEYBOARD_WILL_HIDE / _DID_HIDE with minus
// that edge, so a layout moved up by the first moves back by the second:
//
//   box:getEventDispatcher():addEventListenerScript(
//       InitStaticInt:getEventTypeFromStr('EDITBOX_KEYBOARD_WILL_SHOW'), 0,
//       function(e) panel:setPositionY(panel:getPositionY() + e.value) end, 0)

#include <memory>
#include <string>

#include "controls/input/TvEditBoxImpl.h"
#include "engine/touch/TouchDelegates.h"
#include "events/node/TvBaseNode.h"

namespace tavrin {

class TvEditBoxDelegate;
class TvEvent;

class TvEditBox : public TvBaseNode, public engine::IMEDelegate {
public:
    static TvEditBox* create(const engine::Size& size);
    ~TvEditBox() override;
    CORVEL_SCRIPT_OBJECT("TvEditBox", TvBaseNode);

    bool init() override;
    bool initWithSize(const engine::Size& size);
    void touchDownAction(TvEvent* event);

    void setText(const char* text);
    std::string getText() const;
    void setPlaceHolder(const char* text);
    const std::string& getPlaceHolder() const { return m_sPlaceHolder; }
    void setFont(const char* name, float size);
    void setPlaceholderFont(const char* name, float size);
    void setFontColor(const engine::Color3B& color);
    void setPlaceholderFontColor(const engine::Color3B& color);
    void setInputMode(int mode);
    void setInputFlag(int flag);
    void setMaxLength(int length);
    int getMaxLength() const { return m_nMaxLength; }
    void setReturnType(int type);
    void setDelegate(TvEditBoxDelegate* delegate);
    TvEditBoxDelegate* getDelegate() const { return m_pDelegate; }
    TvEditBoxImpl* getImpl() const { return m_pEditBoxImpl.get(); }

    using TvBaseNode::setPosition;
    void setPosition(const engine::Point& position) override;
    using TvBaseNode::setAnchorPoint;
    void setAnchorPoint(const engine::Point& anchor) override;
    using TvBaseNode::setContentSize;
    void setContentSize(const engine::Size& size) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void visit(engine::RenderContext* context, const engine::AffineTransform& parentToWorld) override;

    void keyboardWillShow(const engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(const engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(const engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(const engine::IMEKeyboardNotificationInfo& info) override;

    // A TvEventInt of `type` with the value's integer part.
    void dispatchEvent(int type, float value);

private:
    TvEditBox() = default;

    std::unique_ptr<TvEditBoxImpl> m_pEditBoxImpl;
    TvEditBoxDelegate* m_pDelegate = nullptr;  // not owned
    std::string m_sText;
    std::string m_sPlaceHolder;
    int m_nInputMode = 6;
    int m_nInputFlag = 4;
    int m_nReturnType = 1;
    int m_nMaxLength = 0;
    bool m_bListening = false;
};

}  // namespace tavrin
