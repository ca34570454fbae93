// Buttons, number and rich text, text input and transitions as scripts
// reach them in a fully set-up script state.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "app/errors/LuaErrorReporter.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/script/ScriptEngine.h"
#include "testsupport/ScriptText.h"

namespace {

class ControlsScripts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing_gl::glContext();
        engine::Director* d = engine::Director::getInstance();
        d->end();
        d->setOpenGLView(engine::NullGLView::create(480, 320));
        engine::ScriptEngine::setCurrent(&scripts);
        // Script errors are counted here, never posted.
        corvel::setErrorReportPoster([this](const std::string&, const ErrorReportFields&) { ++reports; });
        corvel::setUpScriptState(scripts, {});
        ASSERT_EQ(eval("package.path = '" + std::string(CORVEL_SOURCE_DIR) +
                       "/examples/bootstrap-lib/script/?.lua;' .. package.path "
                       "require 'bootstrap.TvBridge' kFont = '" + std::string(CORVEL_BINARY_DIR) +
                       "/test-fixtures/controls/asset/fnt/VuzeVid64.fnt' return 'ok'"),
                  "ok");
    }
    void TearDown() override {
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::current().clear();
        engine::ScriptEngine::setCurrent(nullptr);
        corvel::setErrorReportPoster(nullptr);
    }
    std::string eval(const std::string& code) { return corvel_test::evalChunk(scripts.getLuaState(), code); }
    engine::ScriptEngine scripts;
    int reports = 0;
};

TEST_F(ControlsScripts, NumberNodesFormatThroughAScriptConverter) {
    EXPECT_EQ(eval(R"(
        local n = TvNumberTextNode:node(1234, kFont, 20)
        local owner = { unit = ' pts' }
        function owner:text(x) return string.format('%d', x) .. self.unit end
        n:registerNumToStrFunc(owner, owner.text)
        n:setTheNum(99)
        local converted = n:getString()
        -- A converter that raises leaves the built-in text.
        n:registerNumToStrFunc(0, function(x) error('no text for ' .. x) end)
        n:setTheNum(5.5, 1)
        local fallback = n:getString()
        n:unregisterNumToStrFunc()
        n:setTheInt(3000000000)
        local whole = n:getString()
        n:setTheNum(7.25, true)            -- the rolling form
        local final = n:getFinalNum()
        local boxed = TvBaseNumberTextNode:node(2, CCSizeMake(100, 40), TvAlignCenter, kFont, 30, 20)
        TvBaseNumberTextNode.UseVerticalAlign = false
        return table.concat({converted, fallback, whole, final, boxed:getScale(),
                             boxed:getDimensions().width, tostring(TvNumberTextNode.UseVerticalAlign)}, '|')
    )"),
              "99 pts|5.5|3000000000|7.25|1|100|false");
    EXPECT_EQ(reports, 1);  // the converter's error
}

TEST_F(ControlsScripts, RichTextTakesAttributesAsATable) {
    EXPECT_EQ(eval(R"(
        local rich = TvRichTextNode:create(CCSizeMake(0, 0), 1)
        rich:setRichTextAttributes({ FontSize = 22, FontName = 'DejaVu Sans', Color = {300, -4, 128.7} })
        rich:addAttributedText('Gold ')
        rich:addNumTextNodeInfo('12.5', 20, ccc3(255, 255, 255), kFont)
        rich:addNodeInfo(RichNodeTextInfo:create('unbroken', kTvRichTextSpecial, 'DejaVu Sans', 14, ccc3(1, 2, 3)))
        rich:parseAndDisplay()
        local children = rich:getChildren()
        local gold, number = children[1], children[2]
        local c = gold:getFontFillColor()
        local sub = TvSubtitleNode:create(CCSizeMake(100, 0))
        sub:setAnimationType(kSubtitleAnimationNone or 0)
        sub:addTextNodeInfo('all at once', 14, ccc3(0, 0, 0))
        sub:parseAndDisplay()
        return table.concat({#children, gold:getString(), c.r, c.g, c.b, number:getString(),
                             children[3]:getString(), sub:getChildrenCount(),
                             TvTextNode:node('x', CCSizeMake(50, 20), TvAlignCenter, 'DejaVu Sans', 12):getTvAlignment()}, '|')
    )"),
              "3|Gold |255|0|128|12.50|unbroken|1|33");
}

}  // namespace
