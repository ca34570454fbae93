// Array and Dictionary as scripts use them.

#include "ScriptTestSupport.h"

#include "engine/script/bindings/ContainerBindings.h"
#include "testsupport/TempDir.h"

namespace scripttest {
namespace {

// Adds the container classes to the script state and gives the tests three Probes to put in them.
// The Probes differ in value, so a whole array can be compared as one string.
class ContainerBindingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        engine::script::registerContainerBindings(L());
        // Probes made by create() are held by the pool, so a, b and c stay usable only until a
        // test clears it.
        run("a = Probe:create(1); b = Probe:create(2); c = Probe:create(3)");
    }
    // The values of the Probes in `arr`, as "1,2,3".
    std::string arrayValues() {
        // Reads the global arr, so a test has to use that name, and leaves its result in the
        // global values. Array positions count from 0 while the Lua table t counts from 1.
        run("local t = {}; for i = 0, arr:count() - 1 do t[#t + 1] = arr:objectAtIndex(i):getValue() end;"
            "values = table.concat(t, ',')");
        return global("values");
    }
};

TEST_F(ContainerBindingTest, ArrayEditsKeepOrderAndCountFromZero) {
    run("arr = Array:create(); arr:addObject(a); arr:addObject(c); arr:insertObject(b, 1)");
    EXPECT_EQ(arrayValues(), "1,2,3");
    // The array holds three elements here, so position 3 is the first one past the end. Both it
    // and -1 give nil instead of an error.
    run("first = arr:indexOfObject(a); missing = arr:indexOfObject(Probe:create());"
        "has = arr:containsObject(c); last = arr:lastObject():getValue();"
        "outside = tostring(arr:objectAtIndex(3)); negative = tostring(arr:objectAtIndex(-1))");
    EXPECT_EQ(global("first"), "0");
    EXPECT_EQ(global("missing"), "-1");
    run("assert(has == true)");
    EXPECT_EQ(global("last"), "3");
    EXPECT_EQ(global("outside"), "nil");
    EXPECT_EQ(global("negative"), "nil");

    run("arr:exchangeObjectAtIndex(0, 2)");
    EXPECT_EQ(arrayValues(), "3,2,1");
    // Reversing 3,2,1 gives 1,2,3; putting a at position 1 then makes it 1,1,3. The same object
    // may stand in an array twice, which the removal below relies on.
    run("arr:reverseObjects(); arr:replaceObjectAtIndex(1, a)");
    EXPECT_EQ(arrayValues(), "1,1,3");
    run("arr:removeObject(a); arr:removeObjectAtIndex(-1)");  // first occurrence; a negative position is no position
    EXPECT_EQ(arrayValues(), "1,3");
    // A plain Lua table is accepted as the list: 1,3 grows to 1,3,2,2 and loses its last element
    // again.
    run("arr:addObjectsFromArray({b, b}); arr:removeLastObject()");
    EXPECT_EQ(arrayValues(), "1,3,2");
    run("arr:removeAllObjects(); n = arr:count()");
    EXPECT_EQ(global("n"), "0");
}

TEST_F(ContainerBindingTest, ElementsComeBackAsTheirOwnClassAndLiveInTheArray) {
    // The retain() keeps the array alive through pool.clear(). The SubProbe has no script
    // variable, so the collection can take its script value while the native object lives on.
    run("arr = Array:create(); arr:addObject(SubProbe:create()); arr:retain()");
    fullGc();
    pool.clear();  // only the array holds the element now
    // The element has to be used before arr:release(), which drops the array's last reference and
    // the element with it.
    run("e = arr:objectAtIndex(0); kind = tolua.type(e); extra = e:extra(); arr:release()");
    EXPECT_EQ(global("kind"), "SubProbe");
    EXPECT_EQ(global("extra"), "42");
}

TEST_F(ContainerBindingTest, DictionaryKeysAreTextsOrIntegers) {
    // The integer 1 and the text '1' are separate keys, so three entries exist and removing 1
    // leaves the one under '1' in place.
    run("d = Dictionary:create(); d:setObject(a, 'k'); d:setObject(b, 1); d:setObject(c, '1');"
        "byText = d:objectForKey('1'):getValue(); byNumber = d:objectForKey(1):getValue(); n = d:count();"
        "keys = table.concat(d:allKeys(), ',');"  // text keys only
        "d:removeObjectForKey(1); gone = tostring(d:objectForKey(1)); left = d:count()");
    EXPECT_EQ(global("byText"), "3");
    EXPECT_EQ(global("byNumber"), "2");
    EXPECT_EQ(global("n"), "3");
    EXPECT_EQ(global("keys"), "k,1");
    EXPECT_EQ(global("gone"), "nil");
    EXPECT_EQ(global("left"), "2");
    // The key is reported as argument #3 because self counts as #1 and the object as #2.
    EXPECT_EQ(errorOf("d:setObject(a, {})"),
              "t:1: error in function 'setObject'.\n     argument #3 is 'table'; 'string|number' expected.\n");
}

TEST_F(ContainerBindingTest, TypedReadersConvertAndFallBack) {
    // Each reader converts from what is stored: the text '12' to an integer, the number 7 to a
    // text, 'yes' to true. The second argument is returned for a missing key, and asking for an
    // array where a text is stored gives nil.
    run("d = Dictionary:createWithDictionary({n = '12', s = 7, p = '{3,4}', on = 'yes', inner = Dictionary:create()});"
        "i, s, on = d:intForKey('n'), d:stringForKey('s'), d:boolForKey('on');"
        "px = d:pointForKey('p').x; inner = d:dictionaryForKey('inner'):count();"
        "fallback = d:intForKey('missing', 5); text = d:stringForKey('missing', 'none'); plain = d:valueForKey('n');"
        "noArray = tostring(d:arrayForKey('n'))");
    EXPECT_EQ(global("i"), "12");
    EXPECT_EQ(global("s"), "7");
    run("assert(on == true)");
    EXPECT_EQ(global("px"), "3");
    EXPECT_EQ(global("inner"), "0");
    EXPECT_EQ(global("fallback"), "5");
    EXPECT_EQ(global("text"), "none");
    EXPECT_EQ(global("plain"), "12");
    EXPECT_EQ(global("noArray"), "nil");
}

TEST_F(ContainerBindingTest, DictionaryFilesRoundTrip) {
    const std::string path = corvel_test::makeTempDir("container-bindings") + "d.plist";
    // The last call names a file that was not written; it has to give nil, not an empty
    // dictionary.
    run("ok = Dictionary:createWithDictionary({name = 'x', level = 3}):writeToFile('" + path + "');"
        "back = Dictionary:createWithContentsOfFile('" + path + "');"
        "name, level = back:stringForKey('name'), back:intForKey('level');"
        "missing = tostring(Dictionary:createWithContentsOfFile('" + path + ".none'))");
    run("assert(ok == true)");
    EXPECT_EQ(global("name"), "x");
    EXPECT_EQ(global("level"), "3");
    EXPECT_EQ(global("missing"), "nil");
}

}  // namespace
}  // namespace scripttest
