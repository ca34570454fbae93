/*
 * Runs the registration of the binding groups one after another on a single Lua state, so one call
 * from the host makes the engine available to scripts. A new group is added by including its
 * header and calling its function after the groups it builds on.
 */
#include "engine/script/bindings/EngineBindings.h"

#include "engine/script/bindings/ActionBindings.h"
#include "engine/script/bindings/ContainerBindings.h"
#include "engine/script/bindings/DirectorBindings.h"
#include "engine/script/bindings/FileAudioBindings.h"
#include "engine/script/bindings/GeometryBindings.h"
#include "engine/script/bindings/NodeBindings.h"
#include "engine/script/bindings/SpriteBindings.h"
#include "engine/script/bindings/TextBindings.h"

namespace engine {
namespace script {

void registerEngineBindings(lua_State* L) {
    // Bases before the classes that derive from them.
    registerGeometryBindings(L);
    registerContainerBindings(L);
    registerNodeBindings(L);
    registerDirectorBindings(L);
    registerActionBindings(L);
    registerSpriteBindings(L);
    registerTextBindings(L);
    registerFileAudioBindings(L);
}

}  // namespace script
}  // namespace engine
