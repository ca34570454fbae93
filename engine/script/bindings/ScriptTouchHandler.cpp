/*
 * Connects a layer's touches to a Lua function. A process-wide table owns at most one handler per
 * layer, keyed by the layer's object id, while the touch dispatcher holds only raw pointers to the
 * handlers. Attaching, detaching and the layer's destruction all take the old handler out of the
 * table and retire it, which leaves the dispatcher first and frees the object afterwards. Because
 * a script may remove its own handler while being called, freeing waits until no touch call is in
 * progress.
 */
#include "engine/script/bindings/ScriptTouchHandler.h"

#include <mutex>
#include <unordered_map>

#include "engine/nodes/Layer.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"

namespace engine {
namespace script {

namespace {
// The mutex guards all the fields below. Handlers are moved out under the lock but destroyed after
// it is released.
struct HandlerTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::unique_ptr<ScriptTouchHandler>> handlers;
    // A handler removed while one of its calls runs waits here until the
    // outermost touch call returns.
    std::vector<std::unique_ptr<ScriptTouchHandler>> retired;
    // Counts calls of all handlers together, so a nested call also delays freeing.
    int callDepth = 0;
    bool hooked = false;
};

// Allocated once and never deleted, so destruction hooks that run during program exit still find a
// valid table.
HandlerTable& table() {
    static HandlerTable* t = new HandlerTable();
    return *t;
}

// Passes ownership to the caller, or returns null when the id has no handler.
std::unique_ptr<ScriptTouchHandler> take(uint32_t id) {
    HandlerTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.handlers.find(id);
    if (it == t.handlers.end()) return nullptr;
    std::unique_ptr<ScriptTouchHandler> handler = std::move(it->second);
    t.handlers.erase(it);
    return handler;
}

void retire(std::unique_ptr<ScriptTouchHandler> handler) {
    if (!handler) return;
    // Leaving the dispatcher comes first, so a handler that waits in the retired list receives no
    // new touches.
    handler->shutdown();
    HandlerTable& t = table();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        // The handler may be the one now running its script function; deleting it here would
        // destroy the callback in use.
        if (t.callDepth > 0) {
            t.retired.push_back(std::move(handler));
            return;
        }
    }
    handler.reset();
}

// Counts the touch calls in progress; the outermost one frees retired
// handlers on the way out.
class CallScope {
public:
    CallScope() {
        std::lock_guard<std::mutex> lock(table().mutex);
        ++table().callDepth;
    }
    ~CallScope() {
        // Declared outside the locked block so that the handlers are destroyed after the mutex is
        // released. If depth falls from 2 to 1 nothing is freed; from 1 to 0 the whole list goes.
        std::vector<std::unique_ptr<ScriptTouchHandler>> done;
        {
            std::lock_guard<std::mutex> lock(table().mutex);
            if (--table().callDepth == 0) done.swap(table().retired);
        }
    }
};

const char* phaseName(int index) {
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    return names[index];
}
}  // namespace

ScriptTouchHandler::ScriptTouchHandler(Layer* layer, ScriptCallback callback, bool multiTouches)
    : m_layer(layer), m_callback(std::move(callback)), m_multiTouches(multiTouches) {}

ScriptTouchHandler::~ScriptTouchHandler() { shutdown(); }

// Safe to repeat, since the flag allows one removal only. The layer is never dereferenced, as it
// may already be in its destructor.
void ScriptTouchHandler::shutdown() {
    m_layer = nullptr;
    if (!m_registered) return;
    m_registered = false;
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    // The cast picks the same base that attach registered; with two delegate bases the pointer
    // alone would be ambiguous.
    if (m_multiTouches) dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    else dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
}

void ScriptTouchHandler::attach(Layer* layer, ScriptCallback callback, bool multiTouches, int priority,
                                bool swallows) {
    HandlerTable& t = table();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (!t.hooked) {
            t.hooked = true;
            // Installed once for all layers. It works from the id alone, and for objects without a
            // handler it does nothing.
            Ref::addDestructionHook([](Ref*, uint32_t id) { retire(take(id)); });
        }
    }
    // The old handler leaves before the new one is added, so a touch never reaches both.
    retire(take(layer->getObjectId()));
    std::unique_ptr<ScriptTouchHandler> handler(new ScriptTouchHandler(layer, std::move(callback), multiTouches));
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    if (multiTouches) dispatcher->addStandardDelegate(handler.get(), priority);
    else dispatcher->addTargetedDelegate(handler.get(), priority, swallows);
    handler->m_registered = true;
    std::lock_guard<std::mutex> lock(t.mutex);
    t.handlers[layer->getObjectId()] = std::move(handler);
}

void ScriptTouchHandler::detach(Layer* layer) { retire(take(layer->getObjectId())); }

size_t ScriptTouchHandler::handlerCount() {
    std::lock_guard<std::mutex> lock(table().mutex);
    return table().handlers.size();
}

bool ScriptTouchHandler::active() const {
    if (!m_layer || !m_layer->isRunning() || !m_layer->isTouchEnabled()) return false;
    // One hidden ancestor is enough to silence a visible layer.
    for (const Node* n = m_layer; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Returns 0 after shutdown. Only "began" checks active(), so a claimed touch still gets its later
// phases if the layer is hidden meanwhile.
int ScriptTouchHandler::single(const char* phase, Touch* touch) {
    if (!m_layer) return 0;
    CallScope scope;
    const Point p = touch->getLocation();
    return m_callback.call([&](lua_State* L) {
        lua_pushstring(L, phase);
        lua_pushnumber(L, p.x);
        lua_pushnumber(L, p.y);
        return 3;
    });
}

void ScriptTouchHandler::multi(const char* phase, const std::vector<Touch*>& touches) {
    CallScope scope;
    m_callback.call([&](lua_State* L) {
        lua_pushstring(L, phase);
        // Three numbers per touch: two touches fill indices 1 to 6.
        lua_createtable(L, static_cast<int>(touches.size() * 3), 0);
        int i = 1;
        for (Touch* touch : touches) {
            const Point p = touch->getLocation();
            lua_pushnumber(L, p.x);
            lua_rawseti(L, -2, i++);
            lua_pushnumber(L, p.y);
            lua_rawseti(L, -2, i++);
            lua_pushnumber(L, static_cast<lua_Number>(touch->getId()));
            lua_rawseti(L, -2, i++);
        }
        return 2;
    });
}

bool ScriptTouchHandler::onTouchBegan(Touch* touch, TouchEvent*) {
    return active() && single(phaseName(0), touch) != 0;
}
void ScriptTouchHandler::onTouchMoved(Touch* touch, TouchEvent*) { single(phaseName(1), touch); }
void ScriptTouchHandler::onTouchEnded(Touch* touch, TouchEvent*) { single(phaseName(2), touch); }
void ScriptTouchHandler::onTouchCancelled(Touch* touch, TouchEvent*) { single(phaseName(3), touch); }
void ScriptTouchHandler::onTouchesBegan(const std::vector<Touch*>& touches, TouchEvent*) {
    if (active()) multi(phaseName(0), touches);
}
void ScriptTouchHandler::onTouchesMoved(const std::vector<Touch*>& touches, TouchEvent*) {
    if (active()) multi(phaseName(1), touches);
}
void ScriptTouchHandler::onTouchesEnded(const std::vector<Touch*>& touches, TouchEvent*) {
    if (active()) multi(phaseName(2), touches);
}
void ScriptTouchHandler::onTouchesCancelled(const std::vector<Touch*>& touches, TouchEvent*) {
    if (active()) multi(phaseName(3), touches);
}

}  // namespace script
}  // namespace engine
