// Event type numbers: the load-time names and their numbers, names minted
// at run time, and the script's view of both.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/script/ScriptEngine.h"
#include "host/constants/EventTypes.h"
#include "host/constants/InitStaticInt.h"
#include "host/constants/InitStaticIntBindings.h"
#include "testsupport/ScriptText.h"

namespace {

using tavrin::InitStaticInt;

// One row of expectations: number is the literal from the event list, while variable is a copy of
// the global taken when the table is built, so comparing the two shows whether load-time
// registration filled that global.
struct NamedNumber {
    const char* name;
    int number;
    int variable;
};

TEST(EventTypeRegistry, LoadTimeNamesHaveTheirNumbersInOrder) {
// Each list entry is used twice: #name turns the identifier into its text, and the bare name reads
// the variable itself.
#define CORVEL_ROW(name, number) {#name, number, name},
    const NamedNumber table[] = {CORVEL_LOAD_TIME_EVENT_TYPES(CORVEL_ROW)};
#undef CORVEL_ROW
    ASSERT_EQ(sizeof table / sizeof table[0], 40u);
    tavrin::TvStringIntDict* dict = InitStaticInt::dictionary();
    // Rows must be listed in numeric order without gaps, since the expected number goes up by one
    // per row, from 10001 to 10040.
    int expected = 10001;
    for (const NamedNumber& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.number, expected++);
        EXPECT_EQ(row.variable, row.number);
        int found = 0;
        EXPECT_TRUE(dict->getInt(row.name, &found));
        EXPECT_EQ(found, row.number);
        ASSERT_NE(dict->getStringFromInt(row.number), nullptr);
        EXPECT_STREQ(dict->getStringFromInt(row.number), row.name);
    }
    // This holds only while no name has been added at run time in the process, so the tests that
    // mint names have to run after this one.
    EXPECT_EQ(dict->lastValue(), 10040);
    EXPECT_EQ(TOUCH_EVENT_CLICK, 10006);
    EXPECT_STREQ(dict->getStringFromInt(10006), "TOUCH_EVENT_CLICK");
    EXPECT_EQ(dict->getStringFromInt(9999), nullptr);
    EXPECT_EQ(dict->getStringFromInt(10041), nullptr);
}

TEST(EventTypeRegistry, NewNamesGetTheNextNumbersOnce) {
    EXPECT_EQ(InitStaticInt::getEventTypeFromStr("TOUCH_EVENT_CLICK"), TOUCH_EVENT_CLICK);
    // Continues from a counter of 10040; the repeated request returns 10041 again and leaves the
    // counter alone, so the next new name gets 10042.
    EXPECT_EQ(InitStaticInt::getEventTypeFromStr("GAME_EVENT_LEVEL_UP"), 10041);
    EXPECT_EQ(InitStaticInt::getEventTypeFromStr("GAME_EVENT_LEVEL_UP"), 10041);
    EXPECT_EQ(InitStaticInt::getEventTypeFromStr("GAME_EVENT_COINS"), 10042);

    int number = -1;
    tavrin::TvStringIntDict* dict = InitStaticInt::dictionary();
    EXPECT_EQ(dict->addString("GAME_EVENT_COINS", &number), 0);
    EXPECT_EQ(number, 10042);
    EXPECT_EQ(dict->addString("GAME_EVENT_THIRD", &number), 1);
    EXPECT_EQ(number, 10043);
    // Reset to a value no lookup would give, so an untouched output can be told apart.
    number = -1;
    EXPECT_FALSE(dict->getInt("NEVER_ASKED", &number));
    EXPECT_EQ(number, -1);

    int variable = 0;
    // Constructing the object registers the name and writes its number through the pointer.
    InitStaticInt registration(std::string("GAME_EVENT_FOURTH"), &variable);
    EXPECT_EQ(variable, 10044);
}

TEST(EventTypeRegistry, ScriptsAskByName) {
    engine::ScriptEngine engine;
    tavrin::registerInitStaticIntBindings(engine.getLuaState());
    lua_State* L = engine.getLuaState();
    // The next number, whatever names this process minted before.
    const int next = InitStaticInt::dictionary()->lastValue() + 1;
    // The pcall passes the table explicitly as self, so 12 and 13 are two real arguments; the
    // error ends up in ok and the script carries on.
    ASSERT_EQ(corvel_test::runScript(L, R"(
        click = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK")
        mine = InitStaticInt:getEventTypeFromStr("MY_SCRIPT_EVENT")
        again = InitStaticInt:getEventTypeFromStr("MY_SCRIPT_EVENT")
        ok = pcall(InitStaticInt.getEventTypeFromStr, InitStaticInt, 12, 13))"),
              "");
    EXPECT_EQ(corvel_test::evalExpression(L, "click"), "10006");
    EXPECT_EQ(corvel_test::evalExpression(L, "mine"), std::to_string(next));
    EXPECT_EQ(corvel_test::evalExpression(L, "again"), std::to_string(next));
    EXPECT_EQ(corvel_test::evalExpression(L, "ok"), "false");  // overload check: one name only
}

}  // namespace
