// Surveying a prepared state: what the state holds decides what exists,
// the catalog how it is described; the standard library stays out.

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <string>
#include <vector>

#include "engine/script/Binding.h"
#include "tools/script-api-doc/ScriptSurface.h"

namespace {

using engine::script::BoundEntry;
using scriptapidoc::MemberKind;

// A small prepared state: two classes, globals of every kind, a module
// with require names, and an addition to the string library.
const char kFixture[] = R"lua(
    local f = function() end
    rawset(Widget, 'new', f)
    rawset(Widget, 'make', f)
    rawset(Widget, 'size', f)
    rawset(Widget, '.add', f)
    rawset(Widget, 'undescribed', f)
    rawset(Widget, 'MAX', 3)
    rawset(Widget, 'Style', {})
    rawset(Widget, '.get', {x = f, ro = f})
    rawset(Widget, '.set', {x = f})
    ccp = f
    rawNative = f
    print = f
    LEVEL_LOW, LEVEL_HIGH, GREETING = 1, 2, 'hi'
    app = {run = f, stop = f, CODE_OK = 0, sub = {}}
    string.shout = f
    local loadKit = function() return kit end
    kit = {}
    package.preload['kit'] = loadKit
    package.preload['alias'] = loadKit
    package.preload['kit.extra'] = f
    package.preload['orphan'] = function() end
)lua";

// Each test gets a fresh Lua state, prepared and surveyed in SetUp, so the test bodies only read
// surface. State and catalog differ in both directions: Ghost and ONLY_IN_CATALOG are only in the
// catalog, undescribed and rawNative only in the state.
class StateSurveyTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        // The fixture script calls rawset and writes to string and package.preload, so the
        // standard libraries have to be open before it runs.
        luaL_openlibs(L);
        tolua_open(L);
        {
            engine::script::Registration registration(L);
            // The script's rawset calls need a Widget table to write to, so the classes are
            // declared before it runs. Ghost is left undeclared and so gets no table.
            engine::script::declareClass(L, "Widget", "");
            engine::script::declareClass(L, "Gadget", "Widget");
        }
        // On failure the error message is on top of the stack and becomes the failure text. The
        // test body is then skipped, while TearDown still closes the state.
        ASSERT_EQ(luaL_dostring(L, kFixture), 0) << lua_tostring(L, -1);
        const int top = lua_gettop(L);
        surface = scriptapidoc::surveyScriptState(L, catalog);
        // The survey must leave the stack at the height it found, so a caller's own values keep
        // their places.
        EXPECT_EQ(lua_gettop(L), top);
    }
    void TearDown() override { lua_close(L); }

    const scriptapidoc::BoundClass* findClass(const std::string& name) const {
        for (const auto& c : surface.classes) {
            if (c.name == name) return &c;
        }
        return nullptr;
    }

    // The two signatures of Widget's new stand apart, with make between them, so overloads have to
    // be gathered by name without losing their order. app.run carries its module in the name.
    const std::vector<BoundEntry> catalog = {
        {BoundEntry::kClass, "", "Widget", ""},
        {BoundEntry::kClass, "", "Gadget", "Widget"},
        {BoundEntry::kClass, "", "Ghost", ""},  // registered, but no table in the state
        {BoundEntry::kStaticFunction, "Widget", "new", "Widget:new() -> Widget"},
        {BoundEntry::kStaticFunction, "Widget", "make", "Widget:make(string) -> Widget"},
        {BoundEntry::kStaticFunction, "Widget", "new", "Widget:new(number) -> Widget"},
        {BoundEntry::kMethod, "Widget", "size", "Widget:size() -> number"},
        {BoundEntry::kMethod, "Widget", ".add", "Widget:.add(Widget) -> Widget"},
        {BoundEntry::kField, "Widget", "x", "number x"},
        {BoundEntry::kConstant, "Widget", "MAX", "MAX = 3"},
        {BoundEntry::kMethod, "Ghost", "boo", "Ghost:boo()"},
        {BoundEntry::kGlobalFunction, "", "ccp", "ccp(number, number) -> Point"},
        {BoundEntry::kGlobalFunction, "", "app.run", "app.run(string)"},
        {BoundEntry::kConstant, "", "ONLY_IN_CATALOG", "ONLY_IN_CATALOG = 7"},
    };
    lua_State* L = nullptr;
    scriptapidoc::ScriptSurface surface;
};

// Classes are the union of both sources, sorted by name: Ghost is listed with its one method
// though the state has no table for it. Gadget has no members because those of its base Widget
// aren't repeated.
TEST_F(StateSurveyTest, ClassesComeFromTheStateAndTheCatalog) {
    ASSERT_EQ(surface.classes.size(), 3u);
    EXPECT_EQ(surface.classes[0].name, "Gadget");
    EXPECT_EQ(surface.classes[1].name, "Ghost");
    EXPECT_EQ(surface.classes[2].name, "Widget");
    EXPECT_EQ(findClass("Gadget")->base, "Widget");
    EXPECT_TRUE(findClass("Gadget")->members.empty());
    ASSERT_EQ(findClass("Ghost")->members.size(), 1u);
    EXPECT_EQ(findClass("Ghost")->members[0].lines, std::vector<std::string>{"Ghost:boo()"});
}

// Order is by kind first, then by name, which shows in ro before x. The kind isn't copied from the
// catalog: new is registered as a static function yet comes out as a constructor, and .add as a
// method yet comes out as an operator. What has no entry gets a line built from the state, such as
// the read-only mark for ro, which has a getter but no setter.
TEST_F(StateSurveyTest, MembersAreSortedByKindWithOverloadsInRegistrationOrder) {
    struct Expected {
        MemberKind kind;
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<Expected> expected = {
        {MemberKind::kConstructor, "new", {"Widget:new() -> Widget", "Widget:new(number) -> Widget"}},
        {MemberKind::kStaticFunction, "make", {"Widget:make(string) -> Widget"}},
        {MemberKind::kMethod, "size", {"Widget:size() -> number"}},
        {MemberKind::kOperator, ".add", {"Widget:.add(Widget) -> Widget"}},
        {MemberKind::kVariable, "ro", {"ro (read only)"}},  // no setter, not in the catalog
        {MemberKind::kVariable, "x", {"number x"}},
        {MemberKind::kConstant, "MAX", {"MAX = 3"}},
        {MemberKind::kOther, "Style", {"Style (table)"}},
        {MemberKind::kUndescribedFunction, "undescribed", {"Widget:undescribed(...)"}},
    };
    const auto& members = findClass("Widget")->members;
    // Stops on a size mismatch, since the loop indexes members by the expected count.
    ASSERT_EQ(members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(members[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(members[i].name, expected[i].name);
        EXPECT_EQ(members[i].lines, expected[i].lines) << expected[i].name;
    }
}

// print is a standard name, but the fixture gives it a new value, so it's listed and flagged as a
// replacement. string.shout goes to the additions, not to the functions.
TEST_F(StateSurveyTest, GlobalsAreWhatTheStandardLibraryDoesNotHave) {
    ASSERT_EQ(surface.functions.size(), 3u);
    EXPECT_EQ(surface.functions[0].name, "ccp");
    EXPECT_EQ(surface.functions[0].signatures, std::vector<std::string>{"ccp(number, number) -> Point"});
    EXPECT_EQ(surface.functions[1].name, "print");
    EXPECT_TRUE(surface.functions[1].replacesStandard);
    EXPECT_EQ(surface.functions[2].name, "rawNative");
    EXPECT_TRUE(surface.functions[2].signatures.empty());
    EXPECT_FALSE(surface.functions[2].replacesStandard);

    std::vector<std::string> constants;
    for (const auto& c : surface.constants) constants.push_back(c.name + " = " + c.value);
    // Strings are quoted and numbers aren't. ONLY_IN_CATALOG takes its value from the catalog
    // text, as the state has no such global.
    EXPECT_EQ(constants, (std::vector<std::string>{"GREETING = \"hi\"", "LEVEL_HIGH = 2", "LEVEL_LOW = 1",
                                                   "ONLY_IN_CATALOG = 7"}));

    ASSERT_EQ(surface.standardLibraryAdditions.size(), 1u);
    EXPECT_EQ(surface.standardLibraryAdditions[0].name, "string.shout");
}

// Modules come sorted by name, and an empty table such as kit counts as one. orphan matches no
// module by name or by loader, so it's kept in otherRequireNames.
TEST_F(StateSurveyTest, ModulesGetTheirMembersAndRequireNames) {
    // tolua's own table is a module too.
    ASSERT_EQ(surface.modules.size(), 3u);
    const auto& app = surface.modules[0];
    EXPECT_EQ(app.name, "app");
    ASSERT_EQ(app.functions.size(), 2u);
    EXPECT_EQ(app.functions[0].name, "app.run");
    EXPECT_EQ(app.functions[0].signatures, std::vector<std::string>{"app.run(string)"});
    EXPECT_TRUE(app.functions[1].signatures.empty());
    ASSERT_EQ(app.constants.size(), 1u);
    EXPECT_EQ(app.constants[0].value, "0");
    EXPECT_EQ(app.otherMembers, std::vector<std::string>{"sub (table)"});
    EXPECT_TRUE(app.requireNames.empty());

    const auto& kit = surface.modules[1];
    EXPECT_EQ(kit.name, "kit");
    // Its own name, a name below it, and a name with the same loader.
    EXPECT_EQ(kit.requireNames, (std::vector<std::string>{"alias", "kit", "kit.extra"}));
    EXPECT_EQ(surface.modules[2].name, "tolua");
    EXPECT_EQ(surface.otherRequireNames, std::vector<std::string>{"orphan"});
}

}  // namespace
