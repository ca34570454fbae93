#include "controls/ControlsBindings.h"

#include "controls/number/NumberTextBindings.h"

namespace tavrin {

void registerControlsBindings(lua_State* L) {
    registerNumberTextBindings(L);
}

}  // namespace tavrin
