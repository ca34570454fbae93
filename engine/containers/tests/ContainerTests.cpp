/*
 * Exercises the counted containers and boxed values without touching files: ownership and ordering
 * in arrays, keyed lookup and replacement in dictionaries, and conversion between texts and
 * numbers. A probe object that counts its destruction, together with the global live-object count,
 * shows when a container drops a reference. The tests open an autorelease pool before creating
 * objects, because the create functions return autoreleased ones. Where leaks are measured the
 * pool sits in an inner block, so it has drained before the final count is compared.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/containers/Array.h"
#include "engine/containers/Data.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/Number.h"
#include "engine/containers/PlistValue.h"
#include "engine/containers/String.h"

using namespace engine;

namespace {

// Counts its own destruction so tests can see when a container lets go.
class Probe : public Ref {
public:
    // The counter belongs to the test and must outlive the probe, since the destructor writes
    // through this pointer. That is why the tests declare it outside the block holding the pool.
    explicit Probe(int* destroyed) : m_destroyed(destroyed) {}
    ~Probe() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

}  // namespace

// Follows the counts of two probes. Each starts at 1 from new, goes to 2 when added, and returns
// to 1 when the test releases its own reference, leaving the array as sole owner.
TEST(ArrayTest, HoldsReferencesUntilElementsAreRemoved) {
    long live = Ref::liveObjectCount();
    int destroyed = 0;
    {
        AutoreleasePool pool;
        Array* array = Array::create();
        auto* a = new Probe(&destroyed);
        auto* b = new Probe(&destroyed);
        array->addObject(a);
        array->addObject(b);
        array->addObject(nullptr);  // ignored
        EXPECT_EQ(array->count(), 2u);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        a->release();
        b->release();
        EXPECT_EQ(destroyed, 0);

        // The array held the last reference, so removal destroys the probe at once and not when
        // the pool drains. The other probe moves down to index 0.
        array->removeObject(a);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(array->objectAtIndex(0), b);
        EXPECT_EQ(array->objectAtIndex(1), nullptr);
        EXPECT_EQ(array->indexOfObject(a), Array::npos);

        Array* copy = Array::createWithArray(array);
        array->removeAllObjects();
        EXPECT_EQ(destroyed, 1);  // the copy still holds b
        // The array is both source and target, so it grows while its elements are being added. One
        // element must become exactly two, without an endless loop or a read from moved storage,
        // and the doubled entry holds a second reference.
        copy->addObjectsFromArray(copy);
        EXPECT_EQ(copy->count(), 2u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
    }
    // One probe went on removal, the other when the pool freed the copy that still held it. The
    // live count returning to its start also covers the arrays themselves.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(Ref::liveObjectCount(), live);
}

// The list starts as 0,1,2,3 and becomes 0,9,1,2,3,10 after the inserts. Swapping the ends gives
// 10,9,1,2,3,0; removing index 1 and then the last element leaves 10,1,2,3.
TEST(ArrayTest, OrderOperations) {
    AutoreleasePool pool;
    Array* array = Array::create();
    for (int i = 0; i < 4; ++i) array->addObject(Number::create(i));
    array->insertObject(Number::create(9), 1);
    array->insertObject(Number::create(10), 100);  // clamped to the end
    auto values = [&] {
        std::string s;
        for (const auto& item : *array) s += static_cast<Number*>(item.get())->toString() + ",";
        return s;
    };
    EXPECT_EQ(values(), "0,9,1,2,3,10,");
    array->exchangeObjectAtIndex(0, 5);
    array->removeObjectAtIndex(1);
    array->removeObjectAtIndex(42);  // out of range: nothing
    array->removeLastObject();
    EXPECT_EQ(values(), "10,1,2,3,");
    // Reversing gives 3,2,1,10, and the text then takes the place of the 3.
    array->reverseObjects();
    array->replaceObjectAtIndex(0, String::create("x"));
    // The typed read checks the element's class: asking for a Number where a String sits gives
    // null, not a miscast pointer.
    EXPECT_EQ(array->objectAtIndex<Number>(0), nullptr);
    EXPECT_EQ(array->objectAtIndex<String>(0)->getString(), "x");
    EXPECT_EQ(array->lastObject(), array->objectAtIndex(3));
}

TEST(DictionaryTest, TextAndIntegerKeysKeepInsertionOrder) {
    long live = Ref::liveObjectCount();
    int destroyed = 0;
    {
        AutoreleasePool pool;
        Dictionary* dict = Dictionary::create();
        dict->setObject(String::create("one"), "b");
        dict->setObject(String::create("two"), "a");
        dict->setObject(String::create("int"), intptr_t(7));
        dict->setObject(String::create("text 7"), "7");  // a different key from integer 7
        EXPECT_EQ(dict->count(), 4u);
        // Only text keys are listed. The integer key 7 counts towards the size of 4 but is left
        // out here, while the text "7" appears.
        EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b", "a", "7"}));
        EXPECT_EQ(dict->stringForKey("7"), "text 7");
        EXPECT_EQ(dict->objectForKey<String>(intptr_t(7))->getString(), "int");

        // Replacing keeps the position and drops the old value.
        auto* probe = new Probe(&destroyed);
        dict->setObject(probe, "b");
        // The dictionary is now the sole owner, so the probe's destruction further down can only
        // come from its value being replaced. The null store in between must leave it in place.
        probe->release();
        dict->setObject(nullptr, "b");  // ignored
        EXPECT_EQ(dict->objectForKey("b"), probe);
        dict->setObject(String::create("three"), "b");
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(dict->entries()[0].key.text, "b");

        // Removal re-indexes the members behind it.
        dict->removeObjectForKey("a");
        dict->removeObjectForKey("missing");
        dict->removeObjectForKey(intptr_t(8));
        EXPECT_EQ(dict->count(), 3u);
        EXPECT_EQ(dict->objectForKey<String>(intptr_t(7))->getString(), "int");
        EXPECT_EQ(dict->stringForKey("7"), "text 7");
        dict->removeObjectForKey(intptr_t(7));
        EXPECT_EQ(dict->objectForKey(intptr_t(7)), nullptr);
        EXPECT_EQ(dict->stringForKey("7"), "text 7");

        Array* keys = dict->allKeysArray();
        ASSERT_EQ(keys->count(), 2u);
        EXPECT_EQ(keys->objectAtIndex<String>(1)->getString(), "7");

        // The copy must have its own entries and references, so emptying the source leaves it
        // intact.
        Dictionary* copy = Dictionary::createWithDictionary(dict);
        dict->removeAllObjects();
        EXPECT_EQ(dict->count(), 0u);
        EXPECT_EQ(copy->stringForKey("b"), "three");
    }
    EXPECT_EQ(Ref::liveObjectCount(), live);
}

// Each member is stored as one type and read as another. The fallback is returned both for a
// missing key and for a value with no numeric reading, such as "abc" or raw data. Fallbacks like
// -1, 99 and 4 differ from 0, so a plain zero result cannot pass for them.
TEST(DictionaryTest, TypedReadersConvertBetweenTextAndNumbers) {
    AutoreleasePool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("12.75"), "realText");
    d->setObject(String::create("-3"), "intText");
    d->setObject(String::create("abc"), "word");
    d->setObject(String::create("true"), "yes");
    d->setObject(Number::create(5), "int");
    d->setObject(Number::createWithDouble(2.5), "real");
    d->setObject(Number::createWithBool(true), "bool");
    d->setObject(Data::create("ab", 2), "data");
    d->setObject(Array::create(), "array");

    EXPECT_FLOAT_EQ(d->floatForKey("realText"), 12.75f);
    // The text is read as a number and cut towards zero, so "12.75" gives 12 and is not rejected
    // for having a fraction.
    EXPECT_EQ(d->intForKey("realText"), 12);
    EXPECT_EQ(d->intForKey("intText"), -3);
    EXPECT_EQ(d->intForKey("word", -1), -1);
    EXPECT_EQ(d->intForKey("missing", 99), 99);
    EXPECT_TRUE(d->boolForKey("yes"));
    EXPECT_TRUE(d->boolForKey("intText"));
    EXPECT_EQ(d->stringForKey("int"), "5");
    EXPECT_EQ(d->stringForKey("real"), "2.5");
    EXPECT_EQ(d->stringForKey("bool"), "true");
    EXPECT_EQ(d->intForKey("bool"), 1);
    EXPECT_DOUBLE_EQ(d->doubleForKey("int"), 5.0);
    EXPECT_EQ(d->valueForKey("array"), "");
    EXPECT_EQ(d->intForKey("data", 4), 4);
    EXPECT_EQ(d->dataForKey("data")->getSize(), 2u);
    EXPECT_NE(d->arrayForKey("array"), nullptr);
    EXPECT_EQ(d->dictionaryForKey("array"), nullptr);
}

// Covers the edges of single values: surrounding blanks are skipped, an embedded zero byte counts
// towards the length, and empty text is false. Equality crosses number kinds but not the border
// between text and number.
TEST(ValuesTest, StringAndNumberReadings) {
    AutoreleasePool pool;
    EXPECT_EQ(String::createWithFormat("%d-%s", 4, "x")->getString(), "4-x");
    EXPECT_EQ(String::createWithData("a\0b", 3)->length(), 3u);
    EXPECT_EQ(String::create(" 42 ")->intValue(), 42);
    EXPECT_EQ(String::create("0")->boolValue(), false);
    EXPECT_EQ(String::create("")->boolValue(), false);
    EXPECT_TRUE(String::create("x")->isEqual(String::create("x")));
    EXPECT_FALSE(String::create("1")->isEqual(Number::create(1)));
    EXPECT_TRUE(Number::create(2)->isEqual(Number::createWithDouble(2.0)));
    EXPECT_EQ(Number::createWithDouble(-2.9)->intValue(), -2);
    EXPECT_EQ(Number::createWithDouble(1e300)->int64Value(), 0);  // no overflow
    EXPECT_FALSE(Number::createWithBool(false)->boolValue());
}

// The dictionary is its own member, so a conversion without a limit would recurse until the stack
// ran out.
TEST(DictionaryTest, SelfContainingDictionaryConvertsWithoutRunningAway) {
    AutoreleasePool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("x"), "leaf");
    d->setObject(d, "self");
    PlistValue v = d->toPlistValue();
    int depth = 0;
    // Walks down the "self" chain counting dictionaries, the outermost being 1. The conversion
    // must stop at exactly the depth the parser accepts: one level more and the written text could
    // not be read back.
    for (const PlistValue* p = &v; p && p->isDict(); p = p->get("self")) ++depth;
    EXPECT_EQ(depth, kPlistMaxDepth);  // and still readable by the loader
    std::string xml = writePlist(v);
    EXPECT_TRUE(parsePlist(xml.data(), xml.size()).has_value());
    // The dictionary holds a reference to itself, so draining the pool alone would never bring its
    // count to zero.
    d->removeObjectForKey("self");  // break the cycle so the pool can free it
}
