#pragma once
// The root of a drawn tree; the director runs one scene at a time. Its
// content size is the director's window (design) size, anchor (0.5, 0.5)
// with the anchor ignored for position, so its origin is the screen's
// bottom-left corner.

#include "engine/nodes/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    static Scene* node() { return create(); }
    bool init() override;
    CORVEL_SCRIPT_OBJECT("Scene", Node);

protected:
    Scene() = default;
};

}  // namespace engine
