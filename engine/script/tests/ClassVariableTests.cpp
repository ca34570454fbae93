// Native static variables seen by scripts as fields of the class table.

#include "ScriptTestSupport.h"

namespace scripttest {
namespace {

// Checks that a class table field backed by a C++ static reads and writes that static directly,
// whether reached through the class, an object or a derived class. The tests compare both sides:
// scripts assign and C++ inspects Probe's statics, or C++ assigns and scripts read. Those statics
// are shared by all the tests, so SetUp puts them back to known values before each one.
class ClassVariableTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Statics outlive the script state, so a value written by one test would otherwise still
        // be there in the next.
        Probe::s_prefix = "asset/";
        Probe::s_limit = 3;
        Probe::s_scale = 0.5f;
        Probe::s_ratio = 0.25;
        Probe::s_enabled = false;
    }
};

TEST_F(ClassVariableTest, ScriptsWriteTheNativeValueAndReadItBack) {
    run("Probe.prefix = 'asset/anim/'; Probe.limit = 9; Probe.scale = 1.5; Probe.ratio = 0.125; Probe.enabled = true");
    EXPECT_EQ(Probe::s_prefix, "asset/anim/");
    EXPECT_EQ(Probe::s_limit, 9);
    EXPECT_FLOAT_EQ(Probe::s_scale, 1.5f);
    EXPECT_DOUBLE_EQ(Probe::s_ratio, 0.125);
    EXPECT_TRUE(Probe::s_enabled);
    // No script field shadows the native one: a C++ change shows at once.
    Probe::s_prefix = "changed/";
    Probe::s_limit = -4;
    Probe::s_enabled = false;
    run("p, l, e, r = Probe.prefix, Probe.limit, Probe.enabled, Probe.ratio");
    EXPECT_EQ(global("p"), "changed/");
    EXPECT_EQ(global("l"), "-4");
    EXPECT_EQ(global("e"), "boolean");
    // global() only tells that e is a boolean, so its value is asserted in the script; rawget
    // bypasses metamethods and shows that the earlier assignment left no plain field in the class
    // table.
    run("assert(e == false and rawget(Probe, 'prefix') == nil)");
    EXPECT_EQ(global("r"), "0.125");
}

TEST_F(ClassVariableTest, ObjectsAndDerivedClassesReachTheSameVariable) {
    // Statement order matters: fromSub is read before SubProbe.prefix is assigned and must see the
    // SetUp value, while fromSubObject is read after it and must see 'sub/'.
    run("local p = Probe:create(); fromObject = p.prefix; p.limit = 11;"
        "fromSub = SubProbe.prefix; SubProbe.prefix = 'sub/'; fromSubObject = SubProbe:create().prefix");
    EXPECT_EQ(global("fromObject"), "asset/");
    EXPECT_EQ(Probe::s_limit, 11);
    EXPECT_EQ(global("fromSub"), "asset/");
    EXPECT_EQ(Probe::s_prefix, "sub/");
    EXPECT_EQ(global("fromSubObject"), "sub/");
}

TEST_F(ClassVariableTest, ReadOnlyVariablesRefuseAssignment) {
    EXPECT_EQ(errorOf("Probe.fixedLimit = 5"), "t:1: Probe.fixedLimit is read only");
    // Assigning through an object is refused with the same text, naming the class and not the
    // instance.
    EXPECT_EQ(errorOf("Probe:create().fixedLimit = 5"), "t:1: Probe.fixedLimit is read only");
    EXPECT_EQ(errorOf("Probe.version = 3"), "t:1: Probe.version is read only");  // a const static
    // The refused 5 must not have reached the native side, so the value from SetUp still stands.
    EXPECT_EQ(Probe::s_limit, 3);
    run("fixed, version = Probe.fixedLimit, Probe.version");
    EXPECT_EQ(global("fixed"), "3");
    EXPECT_EQ(global("version"), "2");
}

TEST_F(ClassVariableTest, AssigningAnotherTypeRaises) {
    EXPECT_EQ(errorOf("Probe.limit = 'many'"),
              "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n");
    EXPECT_EQ(errorOf("Probe.prefix = {}"),
              "invalid type in variable assignment.\n     value is 'table'; 'string' expected.\n");
    // The type check comes before the store: after both errors the statics hold what SetUp gave
    // them.
    EXPECT_EQ(Probe::s_limit, 3);
    EXPECT_EQ(Probe::s_prefix, "asset/");
}

TEST_F(ClassVariableTest, MembersAndInheritanceWorkBesideThem) {
    // s is local, so everything using it has to stay in this one chunk. Reading an unknown class
    // field gives nil without an error, and assigning one, as with scriptOnly, creates an ordinary
    // script field. The method added to SubProbe after s was created is still found, giving 8 * 2
    // = 16.
    run("local s = SubProbe:create(); s.value = 8; v = s.value; g = s:getValue(); x = s:extra();"
        "s.note = 'peer'; n = s.note; c = Probe.LIMIT; missing = tostring(Probe.nothing);"
        // Script functions added to a derived class table reach its objects.
        "function SubProbe:doubled() return self:getValue() * 2 end; d = s:doubled();"
        "Probe.scriptOnly = 1; so = Probe.scriptOnly");
    EXPECT_EQ(global("v"), "8");
    EXPECT_EQ(global("g"), "8");
    EXPECT_EQ(global("x"), "42");
    EXPECT_EQ(global("n"), "peer");
    EXPECT_EQ(global("c"), "10");
    EXPECT_EQ(global("missing"), "nil");
    EXPECT_EQ(global("d"), "16");
    EXPECT_EQ(global("so"), "1");
    EXPECT_EQ(Probe::s_prefix, "asset/");
}

}  // namespace
}  // namespace scripttest
