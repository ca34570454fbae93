/*
 * Forwards each recovery step to the singleton that holds the state concerned, and chains the
 * steps for a full recovery.
 */
#include "engine/renderer/GLContextRecovery.h"

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

void invalidateGLStateCache() { GLStateCache::instance().invalidate(); }
void reloadDefaultShaders() { ShaderCache::instance().reloadDefaultShaders(true); }
void reloadAllTextures() { TextureCache::getInstance()->reloadAllTextures(); }
void resetGLDefaults() { GLStateCache::instance().resetGLDefaults(); }

void recoverLostGLContext() {
    // Goes first so that the rebuilding below starts with no bindings remembered from the lost
    // context.
    invalidateGLStateCache();
    reloadDefaultShaders();
    reloadAllTextures();
    resetGLDefaults();
}

}  // namespace engine
