/*
 * Makes the text-entry controls usable from Lua by giving a binder one small lambda for each
 * script function. A script call lands in a lambda that takes its arguments, converts strings
 * where the C++ method wants a C string, and forwards the call without keeping any state. Both
 * binders write through the same Registration, which is built on the Lua state passed in and lives
 * until the function returns.
 */
#include "controls/input/TextInputBindings.h"

#include <optional>
#include <string>

#include "controls/input/TvEditBox.h"
#include "controls/input/TvInputTextNode.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "events/EventScriptTypes.h"

namespace tavrin {

using engine::Color3B;
using engine::Size;
using engine::script::ClassBinder;
using engine::script::Registration;

void registerTextInputBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvEditBox> b(reg);
        b.staticFunction("create", [](const Size& size) { return TvEditBox::create(size); });
        b.method("initWithSize", [](TvEditBox* e, const Size& size) { return e->initWithSize(size); });
        b.method("init", [](TvEditBox* e) { return e->init(); });
        // A script has no touch event to hand over. Null is fine here because touchDownAction
        // ignores its argument and just opens the keyboard.
        b.method("touchDownAction", [](TvEditBox* e) { e->touchDownAction(nullptr); });
        // Passing c_str() ends the text at its first zero byte, so a Lua string "ab\0cd" would be
        // stored as "ab". The placeholder and font names below follow the same rule.
        b.method("setText", [](TvEditBox* e, const std::string& text) { e->setText(text.c_str()); });
        b.method("getText", [](TvEditBox* e) { return e->getText(); });
        b.method("setPlaceHolder", [](TvEditBox* e, const std::string& text) { e->setPlaceHolder(text.c_str()); });
        // The method returns a const reference, but the lambda's deduced return type drops it, so
        // the binder receives its own copy and not a reference into the box.
        b.method("getPlaceHolder", [](TvEditBox* e) { return e->getPlaceHolder(); });
        b.method("setFont", [](TvEditBox* e, const std::string& name, float size) { e->setFont(name.c_str(), size); });
        b.method("setPlaceholderFont",
                 [](TvEditBox* e, const std::string& name, float size) { e->setPlaceholderFont(name.c_str(), size); });
        b.method("setFontColor", [](TvEditBox* e, const Color3B& c) { e->setFontColor(c); });
        b.method("setPlaceholderFontColor", [](TvEditBox* e, const Color3B& c) { e->setPlaceholderFontColor(c); });
        b.method("setInputMode", [](TvEditBox* e, int mode) { e->setInputMode(mode); });
        b.method("setInputFlag", [](TvEditBox* e, int flag) { e->setInputFlag(flag); });
        b.method("setMaxLength", [](TvEditBox* e, int length) { e->setMaxLength(length); });
        b.method("getMaxLength", [](TvEditBox* e) { return e->getMaxLength(); });
        b.method("setReturnType", [](TvEditBox* e, int type) { e->setReturnType(type); });
        b.method("dispatchEvent", [](TvEditBox* e, int type, float value) { e->dispatchEvent(type, value); });
    }
    {
        ClassBinder<TvInputTextNode> b(reg);
        b.staticFunction("node", [](const std::string& placeHolder, const std::string& font, float size) {
            return TvInputTextNode::node(placeHolder, font, size);
        });
        // Shares the script name "node" with the registration above. The two differ in argument
        // count, three against five, so keep the counts distinct when adding another form.
        b.staticFunction("node", [](const std::string& placeHolder, const Size& box, int alignment,
                                    const std::string& font, float size) {
            return TvInputTextNode::node(placeHolder, box, alignment, font, size);
        });
        b.method("setIsInputEnable", [](TvInputTextNode* n, bool enable) { n->setIsInputEnable(enable); });
        b.method("getIsInputEnable", [](TvInputTextNode* n) { return n->getIsInputEnable(); });
        b.method("setStringToLabel", [](TvInputTextNode* n, const std::string& text) { n->setStringToLabel(text); });
        b.method("getStringFromLabel", [](TvInputTextNode* n) { return n->getStringFromLabel(); });
    }
}

}  // namespace tavrin
