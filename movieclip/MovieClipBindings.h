#pragma once
// Registers the movie clip classes for scripts. Needs the engine's classes
// (Object, Node, Sprite, Scale9Sprite, ParticleSystemQuad) registered first.

#include <lua.hpp>

namespace tavrin {
void registerMovieClipBindings(lua_State* L);
}  // namespace tavrin
