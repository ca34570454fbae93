/*
 * Copies one table of name and number pairs into the Lua state through a single Registration.
 * Scripts see plain integers, so several names can share a value, as TV_LOG_DEBUG and APP_DEV_MODE
 * share 1.
 */
#include "app/scriptstate/FrameworkConstants.h"

#include "engine/script/Binding.h"

namespace corvel {

namespace {
struct Constant {
    const char* name;
    int value;
};

// The TvAlign values are built from two digits: tens are 1 top, 2 bottom, 3 middle; ones are 1
// left, 2 right, 3 centre. TvAlignBottomRight is thus 22 and TvAlignTop 13.
const Constant kConstants[] = {
    {"TV_LOG_DEBUG", 1},
    {"TV_LOG_INFO", 2},
    {"TV_LOG_WARNING", 3},
    {"TV_LOG_ERROR", 4},
    {"TV_LOG_DESIGNER", 5},
    {"APP_DEV_MODE", 1},
    {"APP_TEST_MODE", 2},
    {"APP_RELEASE_MODE", 3},
    {"APP_NETWORK_NO", 1},
    {"APP_NETWORK_WIFI", 2},
    {"APP_NETWORK_3G", 3},
    {"tv_blendmode_normal", 0},
    {"tv_blendmode_add", 1},
    {"tv_blendmode_subtract", 2},
    {"TvTextAlignmentLeftTop", 0},
    {"TvTextAlignmentCenterMid", 1},
    {"TvTextAlignmentRight", 2},
    {"TvAlignTopLeft", 11},
    {"TvAlignTop", 13},
    {"TvAlignTopRight", 12},
    {"TvAlignLeft", 31},
    {"TvAlignCenter", 33},
    {"TvAlignRight", 32},
    {"TvAlignBottomLeft", 21},
    {"TvAlignBottom", 23},
    {"TvAlignBottomRight", 22},
    {"kTvRichTextNormal", 0},
    {"kTvRichTextSpecial", 1},
    {"kTvRichTextNumber", 2},
    {"kTvRichTextImage", 3},
    {"kSubtitleAnimationNone", 0},
    {"kSubtitleAnimationFadeIn", 1},
    {"kSubtitleAnimationScale", 2},
};
}  // namespace

void registerFrameworkConstants(lua_State* L) {
    engine::script::Registration registration(L);
    for (const Constant& c : kConstants) registration.constant(c.name, c.value);
}

}  // namespace corvel
