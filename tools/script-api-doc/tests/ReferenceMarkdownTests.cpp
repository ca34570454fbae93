// The reference as a game programmer reads it: operators and constructors
// in script form, links that reach their sections, modules pointing to
// their own description.

#include <gtest/gtest.h>

#include <string>

#include "tools/script-api-doc/ReferenceMarkdown.h"

namespace {

using scriptapidoc::BoundClass;
using scriptapidoc::MemberKind;
using scriptapidoc::ScriptSurface;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ReferenceMarkdownTest : public ::testing::Test {
protected:
    ReferenceMarkdownTest() {
        BoundClass point;
        point.name = "Point";
        point.members = {
            {MemberKind::kConstructor, ".call", {"Point:.call() -> Point", "Point:.call(number, number) -> Point"}},
            {MemberKind::kConstructor, "new", {"Point:new() -> Point", "Point:new(number, number) -> Point"}},
            {MemberKind::kConstructor, "new_local", {"Point:new_local(string) -> Point"}},
            {MemberKind::kOperator, ".add", {"Point:.add(Point) -> Point"}},
            {MemberKind::kOperator, ".eq", {"Point:.eq(Point) -> boolean"}},
            {MemberKind::kConstant, "ZERO", {"ZERO = 0"}},
        };
        BoundClass node{"Node", "Object", {}};
        BoundClass sprite{"Sprite", "Node", {}};
        BoundClass object{"Object", "", {}};
        // Its heading reads like the "Modules" section's: its anchor must be numbered.
        BoundClass modules{"Modules", "", {}};
        surface.classes = {modules, node, object, point, sprite};
        scriptapidoc::ScriptModule cjson;
        cjson.name = "cjson";
        cjson.requireNames = {"cjson", "cjson.safe"};
        cjson.functions = {{"cjson.decode", {}, false}};
        surface.modules = {cjson};
        surface.functions = {{"print", {}, true}};
        text = scriptapidoc::referenceMarkdown(surface);
    }
    ScriptSurface surface;
    std::string text;
};

TEST_F(ReferenceMarkdownTest, SaysWhereItComesFromAndHowToRegenerateIt) {
    EXPECT_EQ(text.rfind("# Script API reference\n\nGenerated from the script state", 0), 0u);
    EXPECT_TRUE(contains(text, std::string("regenerate with `") + scriptapidoc::kRegenerateCommand + "`"));
    EXPECT_TRUE(contains(text, "do not edit by hand"));
    EXPECT_TRUE(contains(text, "Conventions: "));
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.substr(text.size() - 2), "\n\n");
}

TEST_F(ReferenceMarkdownTest, WritesMembersAsScriptsUseThem) {
    const char* lines[] = {
        "- `Point:new() -> Point`\n- `Point:new(number, number) -> Point`\n- `Point:new_local(string) -> Point`\n",
        "Also `Point(...)`, with the same arguments.",  // .call repeats new; new_local does not
        "- `Point + Point -> Point`\n- `Point == Point -> boolean`\n",
        "- `Point.ZERO = 0`\n",
        "- `print(...)` (replaces the standard function)\n",
    };
    for (const char* line : lines) EXPECT_TRUE(contains(text, line)) << line;
}

TEST_F(ReferenceMarkdownTest, LinksReachTheirSections) {
    EXPECT_TRUE(contains(text, "## Modules\n"));
    EXPECT_TRUE(contains(text, "- [`Modules`](#modules-1)\n"));
    // The index nests classes under their bases.
    EXPECT_TRUE(contains(text, "- [`Object`](#object)\n  - [`Node`](#node)\n    - [`Sprite`](#sprite)\n"));
    EXPECT_TRUE(contains(text, "## Sprite\n\nDerives from [`Node`](#node) → [`Object`](#object).\n"));
    EXPECT_TRUE(contains(text, "## Object\n\nDerived classes: [`Node`](#node).\n"));
    EXPECT_TRUE(
        contains(text, "## Node\n\nDerives from [`Object`](#object).\n\nDerived classes: [`Sprite`](#sprite).\n"));
    EXPECT_FALSE(contains(text, "\x01"));
}

TEST_F(ReferenceMarkdownTest, ModulesWithRequireNamesPointToTheirDescription) {
    EXPECT_TRUE(contains(text, "### Module `cjson`\n\nLoaded by `require \"cjson\"` (also `\"cjson.safe\"`)"));
    EXPECT_TRUE(contains(text, "[script-modules.md](script-modules.md#cjson)"));
    EXPECT_TRUE(contains(text, "Members: `decode`."));
}

TEST(HeadingAnchor, KeepsWhatViewersKeep) {
    EXPECT_EQ(scriptapidoc::headingAnchor("Module `app`"), "module-app");
    EXPECT_EQ(scriptapidoc::headingAnchor("TvBaseNode"), "tvbasenode");
    EXPECT_EQ(scriptapidoc::headingAnchor("TV_LOG *"), "tv_log-");
}

}  // namespace
