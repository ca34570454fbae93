#include "controls/ControlsBindings.h"

#include "controls/number/NumberTextBindings.h"
#include "controls/richtext/RichTextBindings.h"

namespace tavrin {

void registerControlsBindings(lua_State* L) {
    registerNumberTextBindings(L);
    registerRichTextBindings(L);
}

}  // namespace tavrin
