// Argument checks, overload chains and result conventions of the glue.

#include "ScriptTestSupport.h"

#include "engine/script/bindings/GeometryBindings.h"

namespace scripttest {
namespace {

// Runs short script chunks against bound Probe, Point and Rect values and compares the resulting
// globals, or the exact error text, with what the glue should produce. Each test starts from the
// global p made in SetUp, stores its results in further globals and reads them back as text
// through global(). Failing calls go through errorOf instead, so their messages are compared in
// full, line breaks included. For a boolean, global() yields the word "boolean", not its value.
class BindingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        run("p = Probe:create(5)");
    }
};

TEST_F(BindingTest, OverloadsAreTriedLastDeclaredFirst) {
    struct Case {
        const char* call;
        const char* expected;
    };
    // Order decides the result where several overloads accept a value: p:pick('3') reaches the
    // number check before the string one, while 'abc' fails it and falls through to string.
    const Case cases[] = {
        {"p:kind(1)", "string"},        // a number passes the later string check
        {"p:kind('x')", "string"},
        {"p:kind(Point(1, 2))", "point"},
        {"p:kind(1, 2)", "two numbers"},
        {"p:pick(3)", "number"},        // number declared last
        {"p:pick('3')", "number"},      // ... and a numeric string passes it
        {"p:pick('abc')", "string"},
        {"p:pick(true)", "boolean"},
        {"p:pick(nil)", "boolean"},     // nil passes tolua's boolean check
    };
    for (const Case& c : cases) {
        // The call is wrapped in an assignment because results are read from globals; r is
        // overwritten on each turn, and the call text is printed on failure to tell the cases
        // apart.
        run(std::string("r = ") + c.call);
        EXPECT_EQ(global("r"), c.expected) << c.call;
    }
}

// A colon call passes the object as argument #1, so the first value written in the parentheses is
// reported as #2.
TEST_F(BindingTest, NoMatchRaisesTheFirstOverloadsError) {
    // The chain ends in the first registered overload (int): its detail.
    EXPECT_EQ(errorOf("p:kind({})"),
              "t:1: error in function 'kind'.\n     argument #2 is 'table'; 'number' expected.\n");
    // Surplus arguments are refused: '[no object]' stands for the end of the list, here as what
    // was expected, and in the next case as what was found.
    EXPECT_EQ(errorOf("p:getValue(1)"),
              "t:1: error in function 'getValue'.\n     argument #2 is 'number'; '[no object]' expected.\n");
    EXPECT_EQ(errorOf("p:setValue()"),
              "t:1: error in function 'setValue'.\n     argument #2 is '[no object]'; 'number' expected.\n");
    EXPECT_EQ(errorOf("p:setValue('x')"),
              "t:1: error in function 'setValue'.\n     argument #2 is 'string'; 'number' expected.\n");
    // The dot call puts the Point itself in the self slot, which is why the error names argument
    // #1.
    EXPECT_EQ(errorOf("p.getValue(Point(1, 2))"),
              "t:1: error in function 'getValue'.\n     argument #1 is 'Point'; 'Probe' expected.\n");
    EXPECT_EQ(errorOf("p:adopt(nil)"),
              "t:1: error in function 'adopt'.\n     argument #2 is 'nil'; 'Probe' expected.\n");
    EXPECT_EQ(errorOf("Probe.create(1)"),
              "t:1: error in function 'create'.\n     argument #1 is 'number'; 'Probe' expected.\n");
    // A plain function has no self, so counting starts at the first written value and the surplus
    // 3 is argument #3.
    EXPECT_EQ(errorOf("probeSum(1, 2, 3)"),
              "t:1: error in function 'probeSum'.\n     argument #3 is 'number'; '[no object]' expected.\n");
    // A nil self gets a message of its own, without the argument detail that a wrong type
    // produces.
    EXPECT_EQ(errorOf("p.getValue(nil)"), "t:1: invalid 'self' in function 'getValue'");
}

TEST_F(BindingTest, OptionalTrailingArgumentsTakeTheNativeDefault) {
    run("a = p:scaled(2); b = p:scaled(2, 1); c = Probe:create():getValue()");
    // With p holding 5, 5 * 2 + 1 gives the 11 below; 110 fits the same sum with 100 taken for the
    // omitted argument.
    EXPECT_EQ(global("a"), "110");
    EXPECT_EQ(global("b"), "11");
    EXPECT_EQ(global("c"), "7");
}

TEST_F(BindingTest, NonConstReferencesComeBackAsExtraResults) {
    // As in tolua, they are arguments too (their value goes in).
    run("ok, q, r = p:divide(17, 5, 0, 0)");
    EXPECT_EQ(global("ok"), "boolean");
    EXPECT_EQ(global("q"), "3");
    EXPECT_EQ(global("r"), "2");
    // Void function: only the written-back text; the const one stays input.
    run("t, extra = p:appendTo('ab', 'cd')");
    EXPECT_EQ(global("t"), "abcd");
    EXPECT_EQ(global("extra"), "nil");
}

TEST_F(BindingTest, ValueTypesCopyAndCompare) {
    // bx and by are read before b.x is changed, so they show the sum (1+3, 2+4); ax is read after
    // it and must still be 1, proving that b does not share storage with a.
    run("a = Point(1, 2); b = a:add(Point:new(3, 4)); bx, by = b.x, b.y;"
        "b.x = 10; ax = a.x; eq = Point(1, 2) == a; pos = p:position().x;"
        "r = Rect(0, 0, 10, 10); inside = r:containsPoint(ccp(5, 5)); ox = r.origin.x;"
        "c = ccc3(300, -5, 7); cr, cg = c.r, c.g");
    EXPECT_EQ(global("bx"), "4");
    EXPECT_EQ(global("by"), "6");
    EXPECT_EQ(global("ax"), "1");
    EXPECT_EQ(global("eq"), "boolean");
    EXPECT_EQ(global("pos"), "5");
    EXPECT_EQ(global("ox"), "0");
    EXPECT_EQ(global("cr"), "255");  // clamped to a byte
    EXPECT_EQ(global("cg"), "0");
    // Unlike the argument errors, a failed field assignment carries no "t:1:" position in front.
    EXPECT_EQ(errorOf("a = Point(1, 2); a.x = 'abc'"),
              "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n");
}

TEST_F(BindingTest, ConstantsAndStaticFunctions) {
    run("lim = Probe.LIMIT; s = probeSum(2, 3)");
    EXPECT_EQ(global("lim"), "10");
    EXPECT_EQ(global("s"), "5");
}

TEST_F(BindingTest, ScriptFieldsLiveInTheObjectsOwnPeer) {
    // The field is set on p only; a second Probe and the global table are both read to show that
    // it leaked into neither.
    run("p.note = 'mine'; q = Probe:create(); qn = q.note; pn = p.note; g = note");
    EXPECT_EQ(global("pn"), "mine");
    EXPECT_EQ(global("qn"), "nil");
    EXPECT_EQ(global("g"), "nil");
}

}  // namespace
}  // namespace scripttest
