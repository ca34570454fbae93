/*
 * Makes the static lookups of TvMovieClipFactory callable from Lua under their C++ names. Each
 * script function goes through a lambda that passes the arguments on to the factory, so the lookup
 * rules stay there. texturePriority is exposed next to them as a variable: the value a script sets
 * is what later calls with a negative priority use.
 */
#include "movieclip/factory/FactoryBindings.h"

#include <optional>
#include <string>

#include "engine/script/Binding.h"
#include "engine/sprites/ParticleSystemQuad.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "movieclip/factory/TvMovieClipFactory.h"

namespace tavrin {

using engine::script::ClassBinder;

void registerFactoryBindings(lua_State* L) {
    engine::script::Registration reg(L);
    // Lambdas are needed because a function pointer carries no default arguments and
    // getBitmapByName is overloaded.
    ClassBinder<TvMovieClipFactory>(reg)
        // (frame), (frame, priority), (frame, priority, unused), and the
        // (frame, bool) form, which uses the current texture group.
        .staticFunction("getBitmapByName",
                        [](const std::string& frame, int priority, std::optional<bool> ignored) {
                            return TvMovieClipFactory::getBitmapByName(frame, priority, ignored.value_or(false));
                        })
        .staticFunction("getBitmapByName",
                        [](const std::string& frame, bool ignored) {
                            // The argument must stay a bool here: as an int, true would choose the
                            // priority overload and become texture group 1.
                            return TvMovieClipFactory::getBitmapByName(frame, ignored);
                        })
        .staticFunction("getBitmapByName",
                        [](const std::string& frame) { return TvMovieClipFactory::getBitmapByName(frame); })
        .staticFunction("getBitmapDisplayByName",
                        [](const std::string& frame, std::optional<bool> ignored) {
                            return TvMovieClipFactory::getBitmapDisplayByName(frame, ignored.value_or(false));
                        })
        .staticFunction("getBimapDisplayByName",
                        [](const std::string& frame, std::optional<bool> ignored) {
                            return TvMovieClipFactory::getBimapDisplayByName(frame, ignored.value_or(false));
                        })
        .staticFunction("getBitmapByNameForScale9Sprite",
                        [](const std::string& frame, std::optional<int> priority, std::optional<bool> ignored) {
                            // A missing priority becomes -1, meaning texturePriority; an explicit
                            // 0 is passed on and selects no group.
                            return TvMovieClipFactory::getBitmapByNameForScale9Sprite(frame, priority.value_or(-1),
                                                                                      ignored.value_or(false));
                        })
        .staticFunction("getParticleByName",
                        [](const std::string& name, std::optional<bool> ignored) {
                            return TvMovieClipFactory::getParticleByName(name, ignored.value_or(false));
                        })
        .staticFunction("checkExistByName",
                        [](std::optional<std::string> name) {
                            // A missing name is passed as null, which gives false. The c_str
                            // pointer lasts for the call because the lambda owns the string; a
                            // name containing a zero byte is cut there.
                            return TvMovieClipFactory::checkExistByName(name ? name->c_str() : nullptr);
                        })
        .classVariable<&TvMovieClipFactory::texturePriority>("texturePriority");
}

}  // namespace tavrin
