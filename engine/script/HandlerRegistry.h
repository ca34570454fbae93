#pragma once
// Script functions kept under integer ids (engine handlers).
//
// Native code holds the id, never a Lua value; the function lives in a
// registry table until the id is released. `ScriptHandler` is the owning
// holder of one id: it releases it exactly once, and not at all when the
// state is already gone.

#include <lua.hpp>

#include <cstddef>
#include <memory>

namespace engine {
namespace script {

class HandlerRegistry {
public:
    explicit HandlerRegistry(lua_State* L);
    ~HandlerRegistry();

    HandlerRegistry(const HandlerRegistry&) = delete;
    HandlerRegistry& operator=(const HandlerRegistry&) = delete;

    static HandlerRegistry* of(lua_State* L);

    // Keeps the function at `index`; returns its id (> 0), or 0 when the
    // value is not a function.
    int add(int index);
    // Pushes the function of `id`; pushes nil and returns false for an
    // unknown id.
    bool push(int id);
    // Drops `id`; false (and a log line) when it is not registered.
    bool remove(int id);
    bool contains(int id);
    size_t size() const { return m_count; }

    lua_State* state() const { return m_state; }
    std::weak_ptr<HandlerRegistry*> token() const { return m_token; }

private:
    lua_State* m_state;
    int m_tableRef = LUA_NOREF;
    int m_nextId = 1;
    size_t m_count = 0;
    std::shared_ptr<HandlerRegistry*> m_token;
};

// Owning holder of one handler id.
class ScriptHandler {
public:
    ScriptHandler() = default;
    ScriptHandler(HandlerRegistry* registry, int id);
    ~ScriptHandler() { reset(); }
    ScriptHandler(ScriptHandler&& other) noexcept;
    ScriptHandler& operator=(ScriptHandler&& other) noexcept;
    ScriptHandler(const ScriptHandler&) = delete;
    ScriptHandler& operator=(const ScriptHandler&) = delete;

    int id() const { return m_id; }
    explicit operator bool() const { return m_id > 0; }
    // The registry, while its state is open.
    HandlerRegistry* registry() const;
    // Releases the id now (once).
    void reset();
    // Gives the id up without releasing it (the caller now owns it).
    int detach();

private:
    std::weak_ptr<HandlerRegistry*> m_registry;
    int m_id = 0;
};

}  // namespace script
}  // namespace engine
