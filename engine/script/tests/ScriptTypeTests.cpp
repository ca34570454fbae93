// The script type record: what a class declares, and how the binder reads it.

#include "ScriptTestSupport.h"

#include <cstring>

namespace scripttest {
namespace {

using engine::script::HasScriptType;
using engine::script::ScriptType;

// A class between two bound ones, with a record but never registered.
class MiddleProbe : public Probe {
public:
    CORVEL_SCRIPT_CLASS("MiddleProbe", Probe);
};
class LeafProbe : public MiddleProbe {
public:
    CORVEL_SCRIPT_OBJECT("LeafProbe", MiddleProbe);
    static LeafProbe* create() {
        auto* p = new LeafProbe();
        p->autorelease();
        return p;
    }
};
// Inherits a record without declaring its own: not a bound type.
class UnrecordedProbe : public Probe {};

static_assert(HasScriptType<Probe>::value && HasScriptType<MiddleProbe>::value);
static_assert(!HasScriptType<UnrecordedProbe>::value, "an inherited record does not make a class bindable");

TEST(ScriptTypeRecord, NamesTheClassAndItsBaseOnce) {
    EXPECT_STREQ(ScriptType<SubProbe>::name(), "SubProbe");
    EXPECT_STREQ(ScriptType<SubProbe>::base()->name, "Probe");
    EXPECT_STREQ(ScriptType<Probe>::base()->name, "Object");
    EXPECT_EQ(ScriptType<engine::Ref>::base(), nullptr);
    // getScriptClassName() follows CORVEL_SCRIPT_OBJECT only.
    engine::RefPtr<LeafProbe> leaf = LeafProbe::create();
    EXPECT_STREQ(leaf->getScriptClassName(), "LeafProbe");
    EXPECT_STREQ(static_cast<const MiddleProbe&>(*leaf).MiddleProbe::getScriptClassName(), "Probe");
}

TEST_F(ScriptTest, BaseNotRegisteredFallsBackToItsNearestRegisteredAncestor) {
    {
        engine::script::Registration reg(L());
        engine::script::ClassBinder<LeafProbe>(reg).staticFunction("create", [] { return LeafProbe::create(); });
    }
    run("l = LeafProbe:create(); kind = tolua.type(l); v = l:getValue(); probe = tolua.cast(l, 'Probe') == l");
    EXPECT_EQ(global("kind"), "LeafProbe");
    EXPECT_EQ(global("v"), "0");
    run("assert(probe)");
}

}  // namespace
}  // namespace scripttest
