/*
 * Sets the contract between an edit box node and the platform code that displays and collects its
 * text. The node obtains one object from createSystemEditBox, owns it, calls initWithSize before
 * anything else and then forwards its setters, scene callbacks and clicks. Results come back
 * through getText and the delegate.
 */
#pragma once
// The platform side of an edit box: how the text shows inside the box and
// how the player enters it.

#include <memory>
#include <string>

#include "engine/math/Geometry.h"

namespace tavrin {

class TvEditBox;
class TvEditBoxDelegate;

class TvEditBoxImpl {
public:
    // Virtual because the box deletes the concrete object through a unique_ptr to this base.
    virtual ~TvEditBoxImpl() = default;
    virtual bool initWithSize(const engine::Size& size) = 0;
    virtual void setFont(const std::string& name, float size) = 0;
    virtual void setFontColor(const engine::Color3B& color) = 0;
    virtual void setPlaceholderFont(const std::string& name, float size) = 0;
    virtual void setPlaceholderFontColor(const engine::Color3B& color) = 0;
    virtual void setInputMode(int mode) = 0;
    virtual void setInputFlag(int flag) = 0;
    virtual void setMaxLength(int length) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int type) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    // The pointer belongs to the implementation and may stop being valid once the text changes, so
    // copy it at once, as TvEditBox::getText does.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const engine::Point& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const engine::Size& size) = 0;
    virtual void setAnchorPoint(const engine::Point& anchor) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    // Replaces the earlier delegate without releasing it; null ends the notifications.
    void setDelegate(TvEditBoxDelegate* delegate) { m_pDelegate = delegate; }
    TvEditBoxDelegate* getDelegate() const { return m_pDelegate; }

protected:
    TvEditBoxDelegate* m_pDelegate = nullptr;  // not owned
};

// The implementation of this platform for `box`.
std::unique_ptr<TvEditBoxImpl> createSystemEditBox(TvEditBox* box);

}  // namespace tavrin
