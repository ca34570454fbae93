/*
 * Adds the look operations of Node and Sprite to the script classes of the same engine types. Each
 * entry is a small lambda whose first parameter is the object the script calls on, and which
 * passes the remaining arguments straight through. No state is kept here; validation and redrawing
 * are left to the node's own methods.
 */
#include "events/look/NodeLookBindings.h"

#include "engine/nodes/Node.h"
#include "engine/renderer/GLProgram.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/sprites/Sprite.h"

namespace tavrin {

void registerNodeLookBindings(lua_State* L) {
    using engine::Color3B;
    using engine::Node;
    using engine::Sprite;
    // All binders below share this registration, which outlives them because each is a temporary
    // ending with its own statement.
    engine::script::Registration registration(L);
    // A handle only: scripts may look at the substitute program, but it has
    // no script operations of its own.
    engine::script::ClassBinder<engine::GLProgram>{registration};
    // The lambdas deduce their return type by value, so a getter that yields a reference to a
    // colour still hands the binding a copy. setIgnoreAlpha, setColorTransform, setIsDark and
    // setIsGrey get no matching getter in this list, so a script that needs those values later
    // must remember them.
    engine::script::ClassBinder<Node>(registration)
        .method("getCustomShaderProgram", [](Node* n) { return n->getCustomShaderProgram(); })
        .method("setAlpha", [](Node* n, float a) { n->setAlpha(a); })
        .method("getAlpha", [](Node* n) { return n->getAlpha(); })
        .method("setIgnoreAlpha", [](Node* n, bool ignore) { n->setIgnoreAlpha(ignore); })
        .method("setColorTransform", [](Node* n, const Color3B& c) { n->setColorTransform(c); })
        .method("setColorOffset", [](Node* n, const Color3B& c) { n->setColorOffset(c); })
        .method("getColorOffset", [](Node* n) { return n->getColorOffset(); })
        .method("getDisplayedColorOffset", [](Node* n) { return n->getDisplayedColorOffset(); })
        .method("updateDisplayedColorOffset", [](Node* n, const Color3B& c) { n->updateDisplayedColorOffset(c); })
        .method("setSaturation", [](Node* n, float s) { n->setSaturation(s); })
        .method("getSaturation", [](Node* n) { return n->getSaturation(); })
        .method("getDisplayedSaturation", [](Node* n) { return n->getDisplayedSaturation(); })
        .method("updateDisplayedSaturation", [](Node* n, float s) { n->updateDisplayedSaturation(s); })
        .method("setIsDark", [](Node* n, bool dark) { n->setIsDark(dark); })
        .method("setIsGrey", [](Node* n, bool grey) { n->setIsGrey(grey); })
        .method("setBlendMode", [](Node* n, int mode) { n->setBlendMode(mode); })
        .method("getBlendMode", [](Node* n) { return n->getBlendMode(); })
        .method("updateBlendMode", [](Node* n) { n->updateBlendMode(); });
    // Bound on Sprite alone, so these three are not added to plain nodes.
    engine::script::ClassBinder<Sprite>(registration)
        .method("updateBlendFunc", [](Sprite* s) { s->updateBlendFunc(); })
        .method("setBlur", [](Sprite* s, bool blur) { s->setBlur(blur); })
        .method("setTransparency", [](Sprite* s, int direction, float percent) {
            s->setTransparency(direction, percent);
        });
}

}  // namespace tavrin
