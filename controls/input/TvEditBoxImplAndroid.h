#pragma once
// The edit box of every platform: the text (or its password mask) in a
// TrueType label inside the box, a placeholder label while it is empty,
// and the engine's text-entry dialog (the phone's, the desktop window's,
// or a headless run's scripted one) to enter it.
//
// The label's font size is the box height less 12 (a 40 high box writes
// 28-point text), 5 from the left edge, vertically centred; text wider
// than the box is clipped 10 before its right edge.

#include <memory>
#include <string>

#include "controls/input/TvEditBoxImpl.h"
#include "engine/base/RefPtr.h"

namespace engine {
class LabelTTF;
}

namespace tavrin {

class TvEditBoxImplAndroid : public TvEditBoxImpl {
public:
    explicit TvEditBoxImplAndroid(TvEditBox* box);
    ~TvEditBoxImplAndroid() override;

    bool initWithSize(const engine::Size& size) override;
    void setFont(const std::string& name, float size) override;
    void setFontColor(const engine::Color3B& color) override;
    void setPlaceholderFont(const std::string& name, float size) override;
    void setPlaceholderFontColor(const engine::Color3B& color) override;
    void setInputMode(int mode) override { m_nInputMode = mode; }
    void setInputFlag(int flag) override { m_nInputFlag = flag; }
    void setMaxLength(int length) override { m_nMaxLength = length; }
    int getMaxLength() override { return m_nMaxLength; }
    void setReturnType(int type) override { m_nReturnType = type; }
    bool isEditing() override { return false; }
    void setText(const char* text) override;
    const char* getText() override { return m_sText.c_str(); }
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float, float) override {}
    void openKeyboard() override;
    void closeKeyboard() override {}
    void setPosition(const engine::Point&) override {}
    void setVisible(bool) override {}
    void setContentSize(const engine::Size&) override {}
    void setAnchorPoint(const engine::Point&) override {}
    void visit() override {}
    void onEnter() override {}

    engine::LabelTTF* getLabel() const { return m_pLabel.get(); }
    engine::LabelTTF* getPlaceholderLabel() const { return m_pLabelPlaceHolder.get(); }
    int getInputFlag() const { return m_nInputFlag; }

private:
    // What the dialog answered.
    void onTextEntered(const std::string& text);

    TvEditBox* m_pEditBox;  // owns this
    engine::RefPtr<engine::LabelTTF> m_pLabel;
    engine::RefPtr<engine::LabelTTF> m_pLabelPlaceHolder;
    std::string m_sText;
    std::string m_sPlaceHolder;
    engine::Color3B m_colText{255, 255, 255};
    engine::Color3B m_colPlaceHolder{166, 166, 166};
    int m_nInputMode = 6;
    int m_nInputFlag = 4;
    int m_nReturnType = 1;
    int m_nMaxLength = -1;
    engine::Size m_tSize;
    // Held by this implementation only: a dialog answering after the box
    // is gone finds it expired.
    std::shared_ptr<TvEditBoxImplAndroid*> m_pAlive;
};

}  // namespace tavrin
