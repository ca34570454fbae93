/*
 * Owns one target and handler reference pair and gives it back to the script registry when the
 * last holder lets go. Releases go through the current bridge, and the pair counts as held only
 * while the handler is positive.
 */
#include "host/bridge/TvLuaFunctionDelegate.h"

#include "host/bridge/TvLuaEngine.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

namespace {
constexpr int kReleased = -1000;
}

TvLuaFunctionDelegate::TvLuaFunctionDelegate(int target_, int handler_) : target(target_), handler(handler_) {
    // A target without a handler can never be called, so it is released at once; the destructor
    // then skips the pair.
    if (handler <= 0 && target > 0 && target != kTvLuaNoTarget) {
        if (TvLuaEngine* bridge = TvLuaEngine::current()) bridge->unRegisterTvFunctionTarget(target);
        target = kTvLuaNoTarget;
    }
}

TvLuaFunctionDelegate* TvLuaFunctionDelegate::create(int target, int handler) {
    auto* delegate = new TvLuaFunctionDelegate(target, handler);
    delegate->autorelease();
    return delegate;
}

TvLuaFunctionDelegate::~TvLuaFunctionDelegate() {
    if (handler > 0) {
        // No bridge means the state is gone (or closing): nothing to release.
        if (TvLuaEngine* bridge = TvLuaEngine::current()) {
            bridge->unRegisterTvFunctionTarget(target);
            bridge->unRegisterTvFunction(handler);
        }
    }
    target = kReleased;
    handler = kReleased;
}

}  // namespace tavrin
