#pragma once
// The engine's text field with a placeholder, attached to the soft
// keyboard when touched; every insertion raises EVT_INSERT_TEXT (a plain
// TvEvent) on the node's dispatcher. Enabled from creation.

#include <string>

#include "engine/text/TextField.h"

namespace tavrin {

class TvEvent;

class TvInputTextNode : public engine::TextField {
public:
    // alignment: a two-digit code (see controls/number/TvTextAlign.h).
    static TvInputTextNode* node(const std::string& placeHolder, const engine::Size& dimensions, int alignment,
                                 const std::string& fontName, float fontSize);
    static TvInputTextNode* node(const std::string& placeHolder, const std::string& fontName, float fontSize);
    ~TvInputTextNode() override;
    CORVEL_SCRIPT_OBJECT("TvInputTextNode", engine::TextField);

    // Disabling detaches the node from the keyboard.
    void setIsInputEnable(bool enable);
    bool getIsInputEnable() const { return inputEnabled; }
    void onTouchDownText(TvEvent* event);

    void setStringToLabel(const std::string& text) { setString(text); }
    const std::string& getStringFromLabel() const { return getString(); }

    void insertText(const char* text, size_t length) override;

private:
    TvInputTextNode() = default;
    bool inputEnabled = false;
};

}  // namespace tavrin
