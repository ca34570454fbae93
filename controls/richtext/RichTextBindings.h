#pragma once

#include <lua.hpp>

namespace tavrin {

// Rich text, subtitles, TvTextNode and TvDrawTexture.
void registerRichTextBindings(lua_State* L);

}  // namespace tavrin
