#include "controls/ControlsBindings.h"

#include "controls/input/TextInputBindings.h"
#include "controls/number/NumberTextBindings.h"
#include "controls/richtext/RichTextBindings.h"

namespace tavrin {

void registerControlsBindings(lua_State* L) {
    registerNumberTextBindings(L);
    registerRichTextBindings(L);
    registerTextInputBindings(L);
}

}  // namespace tavrin
