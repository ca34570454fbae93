/*
 * Creates input boxes and sends their settings to the shell. show copies the current fields into a
 * request, so setters must run before it, and a later change needs another show.
 */
#include "platform/sdk/TvInputBox.h"

#include "platform/shell/ShellBridge.h"

namespace tavrin {

TvInputBox* TvInputBox::create() {
    auto* box = new TvInputBox();
    box->autorelease();
    return box;
}

void TvInputBox::show() {
    corvel::InputBoxRequest request;
    request.title = m_sTitle;
    request.message = m_sMessage;
    request.text = m_sText;
    request.placeholder = m_sPlaceholder;
    request.style = m_nStyle;
    request.keyboardType = m_nKeyboardType;
    request.textAlignment = m_nTextAlignment;
    request.fontSize = m_nFontSize;
    request.buttons = m_vButtons;
    corvel::shellBridge()->showInputBox(request);
}

}  // namespace tavrin
