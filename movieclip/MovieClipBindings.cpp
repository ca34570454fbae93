/*
 * Runs the library, loader and factory registrations, in that order, on one Lua state.
 */
#include "movieclip/MovieClipBindings.h"

#include "movieclip/factory/FactoryBindings.h"
#include "movieclip/lib/LibraryBindings.h"
#include "movieclip/loader/LoaderBindings.h"

namespace tavrin {

void registerMovieClipBindings(lua_State* L) {
    registerLibraryBindings(L);
    registerLoaderBindings(L);
    registerFactoryBindings(L);
}

}  // namespace tavrin
