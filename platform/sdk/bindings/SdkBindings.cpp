/*
 * Registers the four groups of SDK script classes on one Lua state, in turn.
 */
#include "platform/sdk/bindings/SdkBindings.h"

namespace tavrin {

void registerSdkBindings(lua_State* L) {
    registerTvTesselBindings(L);
    registerPlatformServiceBindings(L);
    registerShellUiBindings(L);
    registerAnalyticsAgentBindings(L);
}

}  // namespace tavrin
