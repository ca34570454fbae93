#pragma once
// What a lost GL context needs once a fresh one is current: every cached
// binding is forgotten, the programs are rebuilt, every texture is
// uploaded again and the engine's GL defaults are set.

namespace engine {

void invalidateGLStateCache();
void reloadDefaultShaders();
void reloadAllTextures();
void resetGLDefaults();
// All four, in that order.
void recoverLostGLContext();

}  // namespace engine
