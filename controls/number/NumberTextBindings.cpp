/*
 * Makes the two number text classes available to scripts. Members common to both are bound once,
 * on the base class, and the rolling class adds its own factories, its rolling setters and the
 * control of the roll. Optional script arguments are filled in here with values the C++ methods
 * take as "not given": -1 digits keeps the format and a design size of 0 leaves the font unscaled.
 */
#include "controls/number/NumberTextBindings.h"

#include <optional>

#include "controls/number/TvNumberTextNode.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "host/bridge/TvLuaReferences.h"

namespace tavrin {

using engine::Size;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Registration;

namespace {

// Members both classes share, bound on the base.
void bindBase(ClassBinder<TvBaseNumberTextNode>& b) {
    b.method("getTheNum", [](TvBaseNumberTextNode* n) { return n->getTheNum(); });
    // A digit count stays in force for later calls: setTheNum(2.345, 1) shows 2.3, and a following
    // setTheNum(7.891) shows 7.9.
    b.method("setTheNum", [](TvBaseNumberTextNode* n, float num, std::optional<int> digits) {
        n->setTheNum(num, digits.value_or(-1));
    });
    b.method("getDimensions", [](TvBaseNumberTextNode* n) { return n->getDimensions(); });
    b.method("updateAlign", [](TvBaseNumberTextNode* n) { n->updateAlign(); });
    // Returns the text without showing it, but a digit count given here still changes the node's
    // format for later numbers.
    b.method("convertNumberToStr", [](TvBaseNumberTextNode* n, float num, std::optional<int> digits) {
        return n->convertNumberToStr(num, digits.value_or(-1));
    });
    // Affects the next number formatted; the text on screen stays as it is.
    b.method("setFormatByRemainnDigit", [](TvBaseNumberTextNode* n, int digits) { n->setFormatByRemainnDigit(digits); });
    // Both arguments are taken as they lie on the Lua stack and turned into integer references,
    // which the node keeps for calling the converter later.
    b.method("registerNumToStrFunc", [](TvBaseNumberTextNode* n, AnyValue target, AnyValue function) {
        TvLuaFunctionPair pair = tolua_tv_lua_function_pair(target.L, target.index, function.index);
        n->registerNumToStrFunc(pair.target, pair.handler);
    });
    b.method("unregisterNumToStrFunc", [](TvBaseNumberTextNode* n) { n->unregisterNumToStrFunc(); });
    b.method("getFontSize", [](TvBaseNumberTextNode* n) { return n->getFontSize(); });
    b.field<int, &TvBaseNumberTextNode::remainnDigit>("remainnDigit", true);
    b.field<float, &TvBaseNumberTextNode::theNum>("theNum", true);
    b.classVariable<&TvBaseNumberTextNode::UseVerticalAlign>("UseVerticalAlign");
}

}  // namespace

void registerNumberTextBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<TvBaseNumberTextNode> b(reg);
        b.staticFunction("node", [](float num, const std::string& font, float size) {
            return TvBaseNumberTextNode::node(num, font, size);
        });
        b.staticFunction("node", [](float num, const Size& box, int alignment, const std::string& font, float size,
                                    std::optional<float> designSize) {
            return TvBaseNumberTextNode::node(num, box, alignment, font, size, designSize.value_or(0));
        });
        bindBase(b);
    }
    {
        ClassBinder<TvNumberTextNode> b(reg);
        // The rolling class needs factories of its own, since those of the base create a node that
        // cannot roll.
        b.staticFunction("node", [](float num, const std::string& font, float size) {
            return TvNumberTextNode::node(num, font, size);
        });
        b.staticFunction("node", [](float num, const Size& box, int alignment, const std::string& font, float size,
                                    std::optional<float> designSize) {
            return TvNumberTextNode::node(num, box, alignment, font, size, designSize.value_or(0));
        });
        // Tried last: setTheNum(num[, digits]) of the base answers first.
        b.method("setTheNum", [](TvNumberTextNode* n, float num, bool roll, std::optional<int> digits) {
            n->setTheNum(num, roll, digits.value_or(-1));
        });
        // Bound again on this class because its C++ override also ends a roll in progress and
        // moves the target.
        b.method("setTheNum", [](TvNumberTextNode* n, float num, std::optional<int> digits) {
            n->setTheNum(num, digits.value_or(-1));
        });
        b.method("setTheInt", [](TvNumberTextNode* n, long long value, std::optional<bool> roll) {
            n->setTheInt(value, roll.value_or(false));
        });
        // Does more than stop the updates: the node jumps to the target of the roll.
        b.method("unscheduleUpdate", [](TvNumberTextNode* n) { n->unscheduleUpdate(); });
        // During a roll this is the target, while getTheNum gives the value shown at the moment.
        b.method("getFinalNum", [](TvNumberTextNode* n) { return n->getFinalNum(); });
        b.method("getMaxRollDuration", [](TvNumberTextNode* n) { return n->getMaxRollDuration(); });
        // Zero or less turns rolling off. Set it before starting a roll, whose rate is worked out
        // from the duration at its start.
        b.method("setMaxRollDuration", [](TvNumberTextNode* n, float s) { n->setMaxRollDuration(s); });
    }
}

}  // namespace tavrin
