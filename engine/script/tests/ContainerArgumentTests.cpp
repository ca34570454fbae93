// Script tables given for Array and Dictionary parameters.

#include "ScriptTestSupport.h"

#include "engine/containers/Array.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/Number.h"
#include "engine/containers/String.h"
#include "engine/script/bindings/ContainerBindings.h"

namespace scripttest {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Number;
using engine::String;

// Passes Lua tables where bound functions take an Array or Dictionary and checks the native
// containers built from them. Sequences must become arrays and string-keyed tables dictionaries,
// while real containers are accepted as they are. The tests look at contents from both script and
// C++, at lifetime, at overload choice and at the error text for entries that do not fit. Every
// test shares the globals a and b, two Probes holding 1 and 2, so an element can be recognised by
// its value.
class ContainerArgumentTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The container classes are added to the state that the base SetUp prepared, before any
        // chunk names Array or Dictionary.
        engine::script::registerContainerBindings(L());
        run("a = Probe:create(1); b = Probe:create(2)");
    }
};

TEST_F(ContainerArgumentTest, SequenceBecomesAnArrayOfTheObjectsInOrder) {
    // b appears twice to show that duplicates are kept. Table positions count from 1 but
    // objectAtIndex from 0, so index 0 is the first b. The retain keeps the array alive when the
    // pool is cleared further down.
    run("arr = Array:createWithArray({b, a, b}); arr:retain(); n = arr:count();"
        "same = arr:objectAtIndex(0) == b and arr:objectAtIndex(1) == a;"
        "empty = Array:createWithArray({}):count()");
    EXPECT_EQ(global("n"), "3");
    run("assert(same)");
    EXPECT_EQ(global("empty"), "0");
    // The copy holds its elements once the script lets go of them.
    run("a, b = nil, nil");
    // With the globals already nil, collection drops the script's hold on the elements and
    // clearing the pool drops the pending releases; what remains is the array's own hold.
    fullGc();
    pool.clear();
    Array* array = nativeOf<Array>("arr");
    // A fatal check, since the lines after it dereference the pointer.
    ASSERT_TRUE(array);
    ASSERT_EQ(array->count(), 3u);
    // Element 0 was b, created with 2; reading its value shows that the object survived.
    EXPECT_EQ(array->objectAtIndex<Probe>(0)->getValue(), 2);
    // Balances the retain made in the script.
    array->release();
}

TEST_F(ContainerArgumentTest, TableBecomesADictionaryOfObjectsAndBoxedValues) {
    // One entry for each accepted kind of value: string, whole number, fraction, boolean and
    // object. The object must come back as the same a, not as a copy.
    run("d = Dictionary:createWithDictionary({text = 'x', whole = 2, real = 1.5, flag = true, probe = a});"
        "keys = table.concat(d:allKeys(), ',');"
        "s, i, f, t = d:stringForKey('text'), d:intForKey('whole'), d:doubleForKey('real'), d:boolForKey('flag');"
        "same = d:objectForKey('probe') == a");
    EXPECT_EQ(global("keys"), "flag,probe,real,text,whole");  // sorted: the same every time
    EXPECT_EQ(global("s"), "x");
    EXPECT_EQ(global("i"), "2");
    EXPECT_EQ(global("f"), "1.5");
    run("assert(t == true and same)");

    Dictionary* d = nativeOf<Dictionary>("d");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->objectForKey<String>("text")->getString(), "x");
    // The box keeps the kind of the value: 2 is stored as Integer, 1.5 as Real and true as Bool,
    // not as a number.
    EXPECT_EQ(d->objectForKey<Number>("whole")->getKind(), Number::Kind::Integer);
    EXPECT_EQ(d->objectForKey<Number>("real")->getKind(), Number::Kind::Real);
    EXPECT_EQ(d->objectForKey<Number>("flag")->getKind(), Number::Kind::Bool);
}

TEST_F(ContainerArgumentTest, ContainersPassThroughAsThemselves) {
    // Here the arguments are native containers, not tables, so no conversion is needed; each
    // source holds one element and the result must count one as well.
    run("arr = Array:create(); arr:addObject(a); copy = Array:createWithArray(arr);"
        "d = Dictionary:create(); d:setObject(a, 'k'); dcopy = Dictionary:createWithDictionary(d)");
    EXPECT_EQ(nativeOf<Array>("copy")->count(), 1u);
    EXPECT_EQ(nativeOf<Dictionary>("dcopy")->count(), 1u);
}

TEST_F(ContainerArgumentTest, TablesTakePartInOverloadChoice) {
    // A table's contents, not just its type, decide whether an overload fits: {k = a} fails the
    // Array check because of its string key and moves on to Dictionary.
    const std::pair<const char*, const char*> cases[] = {
        {"a:container({a, b})", "array of 2"},
        {"a:container({})", "array of 0"},             // both fit; the Array overload is tried first
        {"a:container({k = a})", "dictionary of 1"},  // not a sequence
        {"a:container(Array:create())", "array of 0"},
        {"a:container(Dictionary:create())", "dictionary of 0"},
    };
    for (const auto& [call, expected] : cases) {
        run(std::string("r = ") + call);
        EXPECT_EQ(global("r"), expected) << call;
    }
}

TEST_F(ContainerArgumentTest, WrongEntriesNameTheArgumentAndTheEntry) {
    // The native object is deleted while the script variable still refers to it, giving the
    // conversion a dead entry to report.
    run("gone = Probe:new(3); gone:delete()");
    fullGc();
    // Each message holds two positions: the argument, where self is #1, and the entry inside the
    // table, counted from 1. In {a, 5} the bad entry is therefore element 2 of argument #2. A gap
    // also breaks a sequence: with keys 1 and 3 but no 2, key 3 is reported. The last table fits
    // neither overload, as 'k' rules out an array and key 1 a dictionary.
    const std::pair<const char*, const char*> cases[] = {
        {"Array:createWithArray({a, 5})",
         "t:1: error in function 'createWithArray'.\n     argument #2 (Array): element 2 is 'number'; an object expected.\n"},
        {"Array:createWithArray({Point(1, 2)})",
         "t:1: error in function 'createWithArray'.\n     argument #2 (Array): element 1 is 'Point'; an object expected.\n"},
        {"Array:createWithArray({gone})",
         "t:1: error in function 'createWithArray'.\n     argument #2 (Array): element 1 is a destroyed object; an object "
         "expected.\n"},
        {"Array:createWithArray({a, x = b})",
         "t:1: error in function 'createWithArray'.\n     argument #2 (Array): a sequence expected; the table has the key "
         "'x'.\n"},
        {"Array:createWithArray({[1] = a, [3] = b})",
         "t:1: error in function 'createWithArray'.\n     argument #2 (Array): a sequence expected; the table has the key 3.\n"},
        {"Dictionary:createWithDictionary({a})",
         "t:1: error in function 'createWithDictionary'.\n     argument #2 (Dictionary): key 1 is 'number'; string keys "
         "expected.\n"},
        {"Dictionary:createWithDictionary({f = print})",
         "t:1: error in function 'createWithDictionary'.\n     argument #2 (Dictionary): the value of 'f' is 'function'; an "
         "object, string, number or boolean expected.\n"},
        // Not a table: the plain check's words.
        {"Array:createWithArray(5)",
         "t:1: error in function 'createWithArray'.\n     argument #2 is 'number'; 'Array' expected.\n"},
        // No overload fits: the first one registered (Dictionary) speaks.
        {"a:container({a, k = b})",
         "t:1: error in function 'container'.\n     argument #2 (Dictionary): key 1 is 'number'; string keys expected.\n"},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(errorOf(code), expected) << code;
}

}  // namespace
}  // namespace scripttest
