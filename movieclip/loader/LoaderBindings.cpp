/*
 * Puts the texture groups and the asynchronous sheet loader within reach of Lua scripts. Both are
 * bound through one Registration, and scripts get each object from its static instance function.
 */
#include "movieclip/loader/LoaderBindings.h"

#include <string>

#include "engine/script/Binding.h"
#include "engine/sprites/Sprite.h"
#include "movieclip/loader/TvAsyncSpriteLoader.h"
#include "movieclip/loader/TvTextureCacheInfo.h"

namespace tavrin {

using engine::script::ClassBinder;

void registerLoaderBindings(lua_State* L) {
    engine::script::Registration reg(L);
    ClassBinder<TvTextureCacheInfo>(reg)
        .staticFunction("instance", [] { return TvTextureCacheInfo::instance(); })
        .method("setTexturePriority", &TvTextureCacheInfo::setTexturePriority)
        .method("removeTexturesByPriority", &TvTextureCacheInfo::removeTexturesByPriority);

    // startLoader and stopLoader are not bound, because the loader calls them itself; scripts can
    // only hold it back and let it go.
    ClassBinder<TvAsyncSpriteLoader>(reg)
        .staticFunction("instance", [] { return TvAsyncSpriteLoader::instance(); })
        .method("getBitmapByName", &TvAsyncSpriteLoader::getBitmapByName)
        .method("pauseLoader", &TvAsyncSpriteLoader::pauseLoader)
        .method("resumeLoader", &TvAsyncSpriteLoader::resumeLoader);
}

}  // namespace tavrin
