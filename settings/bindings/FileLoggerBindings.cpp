/*
 * Exposes the logger base class and its file-writing subclass to Lua. One registration object
 * serves both class binders, base class first. Methods are bound as small lambdas that forward to
 * the C++ object, and plain data members as fields. The stream handle is the exception: it goes
 * through a hand-written getter and a refusing setter.
 */
#include "settings/bindings/FileLoggerBindings.h"

#include <string>

#include "engine/script/Binding.h"

namespace tavrin {

namespace {

using engine::script::ClassBinder;

// The C stream as light user data (nil while no file is open). Scripts may
// test it; a stream pointer from a script is never taken.
int getFileHandler(lua_State* L) {
    auto* self = engine::script::nativePointer<TvFileLogger>(L, 1);
    if (!self) return luaL_error(L, "invalid 'self' in accessing variable");
    // Nil, not a null light userdata: Lua treats any userdata as true, so a script's test of the
    // handle would pass with no file open.
    if (self->m_file_handler) lua_pushlightuserdata(L, self->m_file_handler);
    else lua_pushnil(L);
    return 1;
}

// luaL_error does not return to its caller; the return only satisfies the int signature Lua
// expects.
int refuseFileHandler(lua_State* L) { return luaL_error(L, "variable 'm_file_handler' is read only"); }

}  // namespace

void registerFileLoggerBindings(lua_State* L) {
    engine::script::Registration registration(L);
    {
        ClassBinder<TvLogger> b(registration);
        b.method("emit", [](TvLogger* self, int level, const std::string& text) { self->emit(level, text); });
        b.method("setLevel", [](TvLogger* self, int level) { self->setLevel(level); });
        b.method("getLevel", [](TvLogger* self) { return self->getLevel(); });
        b.method("debug", [](TvLogger* self, const std::string& text) { self->debug(text); });
        b.method("info", [](TvLogger* self, const std::string& text) { self->info(text); });
        b.method("warning", [](TvLogger* self, const std::string& text) { self->warning(text); });
        b.method("error", [](TvLogger* self, const std::string& text) { self->error(text); });
        b.method("designer", [](TvLogger* self, const std::string& text) { self->designer(text); });
        b.field<int, &TvLogger::m_level>("m_level");
    }
    {
        ClassBinder<TvFileLogger> b(registration);
        b.method("setFileName", [](TvFileLogger* self, const std::string& path) { self->setFileName(path); });
        b.method("getFileName", [](TvFileLogger* self) { return self->getFileName(); });
        b.method("setFastFlush", [](TvFileLogger* self, bool on) { self->setFastFlush(on); });
        b.method("emit", [](TvFileLogger* self, int level, const std::string& text) { self->emit(level, text); });
        {
            // tolua_variable adds to the table on top of the Lua stack, so the class scope must be
            // open around the call.
            engine::script::ClassScope scope(b.state(), b.name());
            tolua_variable(b.state(), "m_file_handler", &getFileHandler, &refuseFileHandler);
        }
        // The accessor pair was registered by hand, so its catalog entry is added by hand too.
        engine::script::BindingCatalog::instance().add(engine::script::BoundEntry::kField, b.name(),
                                                       "m_file_handler", "userdata|nil m_file_handler (read only)");
        // Renaming without reopening keeps writing to the open file; the
        // name is what getFileName reports.
        b.field<std::string, &TvFileLogger::m_log_filename>("m_log_filename");
        b.field<bool, &TvFileLogger::m_enable_fast_flush>("m_enable_fast_flush");
    }
}

}  // namespace tavrin
