/*
 * Stores script functions in a Lua table under integer ids and ties each id to an owner on the
 * native side. The registry puts its own address into the Lua registry, so it can be found again
 * from the state alone. Holders reach it through a weak token; once the registry is destroyed the
 * token expires, and a late release does nothing instead of touching a closed state.
 */
#include "engine/script/HandlerRegistry.h"

#include "engine/base/Log.h"

namespace engine {
namespace script {

namespace {
const char kRegistryKey[] = "corvel.handlerRegistry";
const char kFunctionsKey[] = "corvel.handlers";
}  // namespace

HandlerRegistry::HandlerRegistry(lua_State* L)
    : m_state(L), m_token(std::make_shared<HandlerRegistry*>(this)) {
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    lua_newtable(L);
    // The table is anchored twice: lua_setfield consumes this copy and luaL_ref the original,
    // which leaves the stack as it was.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kFunctionsKey);
    m_tableRef = luaL_ref(L, LUA_REGISTRYINDEX);  // integer key: the per-call lookup is cheap
}

HandlerRegistry::~HandlerRegistry() { m_token.reset(); }

HandlerRegistry* HandlerRegistry::of(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    auto* registry = static_cast<HandlerRegistry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return registry;
}

int HandlerRegistry::add(int index) {
    lua_State* L = m_state;
    // A negative index below the stack's bottom is refused before Lua reads it.
    if (index == 0 || (index < 0 && -index > lua_gettop(L)) || !lua_isfunction(L, index)) return 0;
    // Made absolute because the table pushed below would shift it: with 3 values on the stack, -1
    // becomes 3.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    // Ids count up and remove does not give them back, so a stale id does not reach a later
    // function.
    const int id = m_nextId++;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tableRef);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);
    ++m_count;
    return id;
}

bool HandlerRegistry::push(int id) {
    lua_State* L = m_state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tableRef);
    lua_rawgeti(L, -1, id);
    // Moves the result over the table, so exactly one value is left, function or nil.
    lua_replace(L, -2);
    return lua_type(L, -1) != LUA_TNIL;
}

bool HandlerRegistry::contains(int id) {
    bool found = push(id);
    lua_pop(m_state, 1);
    return found;
}

bool HandlerRegistry::remove(int id) {
    lua_State* L = m_state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tableRef);
    lua_rawgeti(L, -1, id);
    const bool found = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (found) {
        lua_pushnil(L);
        lua_rawseti(L, -2, id);
        --m_count;
    } else {
        log("script: release of unknown handler %d", id);
    }
    lua_pop(L, 1);
    return found;
}

ScriptHandler::ScriptHandler(HandlerRegistry* registry, int id)
    : m_registry(registry ? registry->token() : std::weak_ptr<HandlerRegistry*>()), m_id(id) {}

ScriptHandler::ScriptHandler(ScriptHandler&& other) noexcept
    : m_registry(std::move(other.m_registry)), m_id(other.m_id) {
    // The moved-from holder still runs its destructor; with id 0 that releases nothing.
    other.m_id = 0;
}

ScriptHandler& ScriptHandler::operator=(ScriptHandler&& other) noexcept {
    if (this != &other) {
        // Releases the handler held so far before taking over the new one.
        reset();
        m_registry = std::move(other.m_registry);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

HandlerRegistry* ScriptHandler::registry() const {
    auto token = m_registry.lock();
    return token ? *token : nullptr;
}

void ScriptHandler::reset() {
    const int id = m_id;
    // Cleared before the release, so a repeated reset or the destructor finds nothing to do.
    m_id = 0;
    if (id <= 0) return;
    if (HandlerRegistry* registry = this->registry()) registry->remove(id);
}

int ScriptHandler::detach() {
    const int id = m_id;
    m_id = 0;
    m_registry.reset();
    return id;
}

}  // namespace script
}  // namespace engine
