/*
 * Registers the script bindings of number text, rich text, text input, transitions and buttons on
 * one Lua state, in a fixed sequence that ends with the buttons.
 */
#include "controls/ControlsBindings.h"

#include "controls/button/ButtonBindings.h"
#include "controls/input/TextInputBindings.h"
#include "controls/number/NumberTextBindings.h"
#include "controls/richtext/RichTextBindings.h"
#include "controls/transition/TransitionBindings.h"

namespace tavrin {

void registerControlsBindings(lua_State* L) {
    registerNumberTextBindings(L);
    registerRichTextBindings(L);
    registerTextInputBindings(L);
    registerTransitionBindings(L);
    registerButtonBindings(L);
}

}  // namespace tavrin
