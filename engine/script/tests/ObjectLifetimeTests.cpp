// One script value per native object, destroyed objects and ownership.

#include "ScriptTestSupport.h"

namespace scripttest {
namespace {

using engine::RefPtr;

// Uses the base fixture unchanged, since Probe and SubProbe are all these tests need.
// Probe::s_alive tells them how many native objects exist.
class ObjectLifetimeTest : public ScriptTest {};

TEST_F(ObjectLifetimeTest, OneScriptValuePerObjectTypedByItsClass) {
    RefPtr<Probe> probe = Probe::create(3);
    RefPtr<SubProbe> sub = SubProbe::create();
    engine->pushObject(probe.get(), "Probe");
    lua_setglobal(L(), "a");
    // The class name given to pushObject() does not lower the type of an object whose class is
    // known. The second push returns the value already made, so a and b are the same one.
    engine->pushObject(probe.get(), "Object");  // the object's own class wins
    lua_setglobal(L(), "b");
    // A SubProbe pushed as "Probe" still arrives as SubProbe, which is why extra() can be called
    // on it below.
    engine->pushObject(sub.get(), "Probe");
    lua_setglobal(L(), "s");
    run("same = rawequal(a, b); t = tolua.type(b); st = tolua.type(s); x = s:extra(); v = b:getValue()");
    EXPECT_EQ(global("same"), "boolean");
    run("assert(same)");
    EXPECT_EQ(global("t"), "Probe");
    EXPECT_EQ(global("st"), "SubProbe");
    EXPECT_EQ(global("x"), "42");
    EXPECT_EQ(global("v"), "3");
}

TEST_F(ObjectLifetimeTest, DestroyedObjectRaisesOnNextUse) {
    // The raw new gives the test the one reference. pushObject() adds none, so the release() below
    // destroys the object although held still refers to it.
    Probe* probe = new Probe(1);
    engine->pushObject(probe, "Probe");
    lua_setglobal(L(), "held");
    run("held:setValue(9)");
    EXPECT_EQ(probe->getValue(), 9);
    probe->release();  // the native side destroys it while the script holds it

    EXPECT_EQ(errorOf("held:getValue()"), "t:1: invalid 'self' in function 'getValue'");
    RefPtr<Probe> other = Probe::create();
    engine->pushObject(other.get(), "Probe");
    lua_setglobal(L(), "other");
    EXPECT_EQ(errorOf("other:adopt(held)"),
              "t:1: error in function 'adopt'.\n     argument #2 is a destroyed object.\n");
    // The argument is refused before the bound function runs, so adopt() never changes the child.
    EXPECT_EQ(other->m_child, nullptr);
    // isAlive() accepts a destroyed object and answers false, so a script can ask without raising
    // an error.
    run("alive = Object:isAlive(held); otherAlive = Object:isAlive(other)");
    run("assert(alive == false and otherAlive == true)");

    // Through the engine's own error path too: reported, not crashed.
    EXPECT_NE(engine->executeString("held:setValue(1)"), 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().message.find("invalid 'self' in function 'setValue'"), std::string::npos);
}

TEST_F(ObjectLifetimeTest, CastHandsBackTheObjectsOwnValue) {
    Probe* probe = new Probe(4);
    RefPtr<SubProbe> sub = SubProbe::create();
    engine->pushObject(probe, "Probe");
    lua_setglobal(L(), "held");
    engine->pushObject(sub.get(), "Probe");
    lua_setglobal(L(), "sub");
    // A cast that succeeds returns the same script value, and a leading 'const' is accepted. held
    // is a plain Probe, so casting it down to SubProbe gives nil, as do an unknown class, an
    // unrelated one and a nil argument.
    run("asBase = tolua.cast(sub, 'Probe'); sameSub = rawequal(asBase, sub); baseType = tolua.type(asBase);"
        "asObject = tolua.cast(held, 'const Object'); sameHeld = rawequal(asObject, held);"
        "wrongClass = tolua.cast(held, 'SubProbe'); notAClass = tolua.cast(held, 'NoSuchClass');"
        "unrelated = tolua.cast(held, 'Point'); fromNil = tolua.cast(nil, 'Probe');"
        "pointCast = rawequal(tolua.cast(Point(1, 2), 'Point'), nil)");
    run("assert(sameSub and sameHeld and pointCast == false)");
    EXPECT_EQ(global("baseType"), "SubProbe");  // a cast to a base keeps the real type
    for (const char* name : {"wrongClass", "notAClass", "unrelated", "fromNil"}) EXPECT_EQ(global(name), "nil") << name;

    // A value obtained through a cast dies with the object like any other.
    run("cast = tolua.cast(held, 'Probe'); before = tolua.isnull(cast)");
    probe->release();
    EXPECT_EQ(errorOf("cast:getValue()"), "t:1: invalid 'self' in function 'getValue'");
    // After destruction a cast gives nil and isnull() gives true; neither raises an error as a
    // method call would.
    run("after = tolua.isnull(cast); recast = tolua.cast(held, 'Probe'); nilIsNull = tolua.isnull(nil);"
        "liveIsNull = tolua.isnull(sub)");
    run("assert(before == false and after == true and nilIsNull == true and liveIsNull == false)");
    EXPECT_EQ(global("recast"), "nil");
}

TEST_F(ObjectLifetimeTest, NewObjectsAreReleasedWhenCollected) {
    const int before = Probe::s_alive;
    // All three ways of making an object leave the script as its owner. The two locals become
    // unreachable when the chunk ends, while the global kept survives the first collection.
    run("local a = Probe:new(4); kept = Probe(5); local c = Probe:new_local(6)");
    EXPECT_EQ(Probe::s_alive, before + 3);
    fullGc();
    EXPECT_EQ(Probe::s_alive, before + 1);
    run("kept = nil");
    fullGc();
    EXPECT_EQ(Probe::s_alive, before);
}

TEST_F(ObjectLifetimeTest, NewObjectRetainedNativelyOutlivesItsScriptValue) {
    RefPtr<Probe> holder;
    run("made = Probe:new(8)");
    lua_getglobal(L(), "made");
    // Assigning to the RefPtr takes a reference of its own, so the object has two while the script
    // still owns one.
    holder = engine::script::nativePointer<Probe>(L(), -1);
    // The stack slot also keeps the script value reachable; it has to go before the collection can
    // take it.
    lua_pop(L(), 1);
    run("made = nil");
    fullGc();
    ASSERT_TRUE(holder);
    // The collected script value gave up exactly one reference, leaving the holder's.
    EXPECT_EQ(holder->getReferenceCount(), 1u);
    EXPECT_EQ(holder->getValue(), 8);
}

TEST_F(ObjectLifetimeTest, DeleteGivesUpTheScriptsReference) {
    const int before = Probe::s_alive;
    run("d = Probe:new(1); d:delete()");
    // delete() destroys the object at once, without waiting for a collection.
    EXPECT_EQ(Probe::s_alive, before);
    EXPECT_EQ(errorOf("d:getValue()"), "t:1: invalid 'self' in function 'getValue'");
    EXPECT_EQ(errorOf("d:delete()"), "t:1: invalid 'self' in function 'delete'");
    fullGc();  // no second release
    EXPECT_EQ(Probe::s_alive, before);
}

TEST_F(ObjectLifetimeTest, CreateReturnsAutoreleasedObjects) {
    const int before = Probe::s_alive;
    run("c = Probe:create(2); count = c:getReferenceCount()");
    // The single reference is the pool's: a script variable adds none for an object made by
    // create().
    EXPECT_EQ(global("count"), "1");
    EXPECT_EQ(Probe::s_alive, before + 1);
    pool.clear();  // end of frame
    EXPECT_EQ(Probe::s_alive, before);
    EXPECT_EQ(errorOf("c:getValue()"), "t:1: invalid 'self' in function 'getValue'");
}

TEST_F(ObjectLifetimeTest, ClosingTheStateReleasesScriptOwnedObjects) {
    const int before = Probe::s_alive;
    run("keep = { Probe:new(1), Probe:new(2) }");
    EXPECT_EQ(Probe::s_alive, before + 2);
    // The table keep is still reachable, so no collection would free the two Probes. Closing the
    // state has to do it.
    engine.reset();
    EXPECT_EQ(Probe::s_alive, before);
}

TEST_F(ObjectLifetimeTest, ObjectDestroyedOnAnotherThreadIsForgotten) {
    Probe* probe = new Probe(1);
    engine->pushObject(probe, "Probe");
    lua_setglobal(L(), "held");
    // join() makes sure the destruction is complete before the script looks at the object again.
    std::thread([probe] { probe->release(); }).join();
    EXPECT_EQ(errorOf("held:getValue()"), "t:1: invalid 'self' in function 'getValue'");
    // The engine's object table keeps no entry behind for the destroyed Probe.
    EXPECT_EQ(engine->objects().size(), 0u);
}

}  // namespace
}  // namespace scripttest
