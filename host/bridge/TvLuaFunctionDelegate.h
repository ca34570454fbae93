#pragma once
// Counted holder of one target/function pair of script references.
// Destroying it releases both references through the bridge, exactly once.

#include "engine/base/Ref.h"

namespace tavrin {

class TvLuaFunctionDelegate : public engine::Ref {
public:
    // Autoreleased. A pair without a function (handler <= 0) is never
    // called: its target reference, when it is a registered one, is given
    // back at once so the script object does not stay referenced forever.
    static TvLuaFunctionDelegate* create(int target, int handler);
    ~TvLuaFunctionDelegate() override;

    int getTarget() const { return target; }
    int getHandler() const { return handler; }
    CORVEL_SCRIPT_OBJECT("TvLuaFunctionDelegate", engine::Ref);

    int target;
    int handler;

private:
    TvLuaFunctionDelegate(int target, int handler);
};

}  // namespace tavrin
