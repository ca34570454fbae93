#include "engine/script/ObjectBindings.h"

#include "engine/script/Binding.h"

namespace engine {
namespace script {

void registerObjectBindings(lua_State* L) {
    Registration reg(L);
    ClassBinder<Ref>(reg)
        .method("retain", [](Ref* self) { self->retain(); })
        .method("release", [](Ref* self) { self->release(); })
        .method("autorelease", [](Ref* self) { self->autorelease(); })
        .method("getReferenceCount", [](Ref* self) { return self->getReferenceCount(); })
        .method("retainCount", [](Ref* self) { return self->getReferenceCount(); })
        .method("getObjectId", [](Ref* self) { return self->getObjectId(); })
        .method("getScriptClassName", [](Ref* self) { return self->getScriptClassName(); })
        // False once the native object is gone (the one call that does not
        // raise on a destroyed object).
        .staticFunction("isAlive", [](AnyValue v) {
            ScriptBox* box = toScriptBox(v.L, v.index);
            return box && box->pointer != nullptr;
        });
}

}  // namespace script
}  // namespace engine
