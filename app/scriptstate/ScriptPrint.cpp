#include "app/scriptstate/ScriptPrint.h"

#include <lua.hpp>

#include <atomic>
#include <cstdio>

namespace corvel {

namespace {
std::atomic<bool> g_toStdout{false};
}

void setPrintToStdout(bool on) { g_toStdout.store(on); }
bool isPrintToStdout() { return g_toStdout.load(); }

std::string formatPrintArguments(lua_State* L) {
    std::string text;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += '\t';
        const int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            size_t length = 0;
            const char* s = lua_tolstring(L, i, &length);  // numbers are converted in place (our own argument slots)
            text.append(s, length);
        } else {
            text += lua_typename(L, type);
        }
    }
    return text;
}

int lua_print(lua_State* L) {
    if (!isPrintToStdout()) {
        // Formatting still runs: a script's print has the same cost on
        // every build.
        (void)formatPrintArguments(L);
        return 0;
    }
    std::string text = formatPrintArguments(L);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace corvel
