/*
 * Gives Lua scripts the native alerts, the input box and the progress indicator. Alerts are static
 * calls, whereas the input box and the indicator are objects a script first obtains from create,
 * getInstance or one of the init functions and then passes as self. Input box constants take a
 * separate route: readOnlyConstant registers a getter and a refusing setter directly with tolua
 * and lists the constant in the binding catalog.
 */
#include <string>

#include "engine/script/Binding.h"
#include "platform/sdk/bindings/SdkBindings.h"

namespace tavrin {

namespace {

// The input box's style, keyboard and alignment numbers. Kept as getters
// with a refusing setter: a plain class-table entry could be overwritten
// by any script and change the meaning of the name for all the others.
template <int Value>
int getConstant(lua_State* L) {
    // Value is a template argument, so each constant gets a function of its own and no upvalue is
    // needed.
    lua_pushinteger(L, Value);
    return 1;
}

// luaL_error does not return; the return statement only satisfies the int signature of a
// lua_CFunction.
int refuseConstant(lua_State* L) { return luaL_error(L, "TvInputBox constants are read only"); }

// Value must be known at compile time, since it selects the getConstant instance whose address is
// registered.
template <int Value>
void readOnlyConstant(engine::script::ClassBinder<TvInputBox>& b, const char* name) {
    {
        // tolua_variable adds to the table on top of the Lua stack, so the call has to sit inside
        // the class scope, which the inner block closes before the catalog entry is made.
        engine::script::ClassScope scope(b.state(), b.name());
        tolua_variable(b.state(), name, &getConstant<Value>, &refuseConstant);
    }
    // The variable bypasses the binder's own functions, so its entry is added by hand. A name X
    // with the value 2 would be listed as "X = 2".
    engine::script::BindingCatalog::instance().add(engine::script::BoundEntry::kConstant, b.name(), name,
                                                   std::string(name) + " = " + std::to_string(Value));
}

}  // namespace

void registerShellUiBindings(lua_State* L) {
    using S = std::string;
    engine::script::Registration registration(L);
    {
        // A nil title or button text is sent as an empty one.
        engine::script::ClassBinder<TvAlertView> b(registration);
        // const char* can carry a null for a missing title, which a std::string reference cannot.
        b.staticFunction("alert", [](const char* message, const char* title) { TvAlertView::alert(message, title); });
        b.staticFunction("alertWithOneButton", [](const char* message, const char* title, const char* button, int tag) {
            TvAlertView::alertWithOneButton(message, title, button, tag);
        });
        // Each tag follows its own button text, so the order is message, title, then two pairs.
        b.staticFunction("alertWithTwoButton", [](const char* message, const char* title, const char* button1,
                                                  int tag1, const char* button2, int tag2) {
            TvAlertView::alertWithTwoButton(message, title, button1, tag1, button2, tag2);
        });
    }
    {
        engine::script::ClassBinder<TvInputBox> b(registration);
        // The constant and its script name are written separately and have to be kept equal by
        // hand.
        readOnlyConstant<TvInputBox::STYLE_SINGLE_LINE_TEXT>(b, "STYLE_SINGLE_LINE_TEXT");
        readOnlyConstant<TvInputBox::STYLE_PASSWORD>(b, "STYLE_PASSWORD");
        readOnlyConstant<TvInputBox::STYLE_MULTI_LINE_TEXT>(b, "STYLE_MULTI_LINE_TEXT");
        readOnlyConstant<TvInputBox::KEYBOARD_NORMAL>(b, "KEYBOARD_NORMAL");
        readOnlyConstant<TvInputBox::KEYBOARD_EMAIL>(b, "KEYBOARD_EMAIL");
        readOnlyConstant<TvInputBox::KEYBOARD_URL>(b, "KEYBOARD_URL");
        readOnlyConstant<TvInputBox::KEYBOARD_NUMBER>(b, "KEYBOARD_NUMBER");
        readOnlyConstant<TvInputBox::ALIGNMENT_LEFT>(b, "ALIGNMENT_LEFT");
        readOnlyConstant<TvInputBox::ALIGNMENT_RIGHT>(b, "ALIGNMENT_RIGHT");
        readOnlyConstant<TvInputBox::ALIGNMENT_CENTER>(b, "ALIGNMENT_CENTER");
        b.staticFunction("create", [] { return TvInputBox::create(); });
        b.method("setTitle", [](TvInputBox* self, const S& v) { self->setTitle(v); });
        b.method("setMessage", [](TvInputBox* self, const S& v) { self->setMessage(v); });
        b.method("setStyle", [](TvInputBox* self, int v) { self->setStyle(v); });
        b.method("setKeyboardType", [](TvInputBox* self, int v) { self->setKeyboardType(v); });
        b.method("setPlaceholder", [](TvInputBox* self, const S& v) { self->setPlaceholder(v); });
        b.method("setTextAlignment", [](TvInputBox* self, int v) { self->setTextAlignment(v); });
        b.method("setText", [](TvInputBox* self, const S& v) { self->setText(v); });
        b.method("setFontSize", [](TvInputBox* self, int v) { self->setFontSize(v); });
        b.method("addButton", [](TvInputBox* self, const S& title, int tag) { self->addButton(title, tag); });
        b.method("getTitle", [](TvInputBox* self) { return self->getTitle(); });
        b.method("getMessage", [](TvInputBox* self) { return self->getMessage(); });
        b.method("getStyle", [](TvInputBox* self) { return self->getStyle(); });
        b.method("getKeyboardType", [](TvInputBox* self) { return self->getKeyboardType(); });
        b.method("getPlaceholder", [](TvInputBox* self) { return self->getPlaceholder(); });
        b.method("getTextAlignment", [](TvInputBox* self) { return self->getTextAlignment(); });
        b.method("getText", [](TvInputBox* self) { return self->getText(); });
        b.method("getFontSize", [](TvInputBox* self) { return self->getFontSize(); });
        b.method("show", [](TvInputBox* self) { self->show(); });
    }
    {
        engine::script::ClassBinder<TvMBProgressHUD> b(registration);
        b.staticFunction("getInstance", [] { return TvMBProgressHUD::getInstance(); });
        b.staticFunction("initWithWindow", [] { return TvMBProgressHUD::initWithWindow(); });
        b.staticFunction("initWithView", [] { return TvMBProgressHUD::initWithView(); });
        b.method("show", [](TvMBProgressHUD* self, bool animated) { self->show(animated); });
        b.method("hide", [](TvMBProgressHUD* self, bool animated) { self->hide(animated); });
        // Shares its name with the form above and differs by the delay argument. The bridge tests
        // expect both forms to take one show off the count.
        b.method("hide", [](TvMBProgressHUD* self, bool animated, float delay) { self->hide(animated, delay); });
        b.method("setIsShowBackgroundImage", [](TvMBProgressHUD* self, bool on) { self->setIsShowBackgroundImage(on); });
        b.method("getIsShowBackgroundImage", [](TvMBProgressHUD* self) { return self->getIsShowBackgroundImage(); });
        b.method("setIsDimBackground", [](TvMBProgressHUD* self, bool dim) { self->setIsDimBackground(dim); });
        // The name b2 keeps the third colour value apart from the binder b.
        b.method("setBgColor", [](TvMBProgressHUD* self, int r, int g, int b2, int a) { self->setBgColor(r, g, b2, a); });
    }
}

}  // namespace tavrin
