#pragma once
// A script function held by native code (an action, a timer, a touch
// handler): a shared, counted hold on one engine handler, released when the
// last copy goes.

#include <memory>
#include <utility>

#include "engine/script/Binding.h"
#include "engine/script/ScriptEngine.h"

namespace engine {
namespace script {

class ScriptCallback {
public:
    ScriptCallback() = default;
    explicit ScriptCallback(ScriptFunction function)
        : m_handler(std::make_shared<ScriptHandler>(function.take())) {}

    int handler() const { return m_handler ? m_handler->id() : 0; }

    // Pushes the arguments with `pushArguments(lua_State*)` (returning their
    // number) and calls the function; the function's result as an int, 0
    // when the state is gone.
    template <class PushArguments>
    int call(PushArguments pushArguments) const {
        ScriptEngine* engine = this->engine();
        if (!engine) return 0;
        const int count = pushArguments(engine->getLuaState());
        return engine->executeFunctionByHandler(m_handler->id(), count);
    }
    int call() const {
        return call([](lua_State*) { return 0; });
    }

    ScriptEngine* engine() const {
        if (!m_handler || m_handler->id() <= 0) return nullptr;
        HandlerRegistry* registry = m_handler->registry();
        return registry ? ScriptEngine::of(registry->state()) : nullptr;
    }

private:
    std::shared_ptr<ScriptHandler> m_handler;
};

}  // namespace script
}  // namespace engine
