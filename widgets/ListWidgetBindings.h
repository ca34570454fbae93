#pragma once
// Script bindings of the scroll view, the slider, the table views and
// their cells, the card views and the navigation/content controller.

#include <lua.hpp>

namespace tavrin {

void registerListWidgetBindings(lua_State* L);

}  // namespace tavrin
