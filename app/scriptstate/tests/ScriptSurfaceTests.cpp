// The names game scripts call, looked up from a script in a fully set-up
// state: each framework class with its script base class, the operations
// and fields scripts use, and the event type numbers by name. A misspelt
// or missing name only shows when a game script reaches it, so the whole
// surface is checked here at once.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <string>
#include <vector>

#include "engine/script/ScriptEngine.h"
#include "app/scriptstate/ScriptStateSetUp.h"
#include "testsupport/ScriptText.h"
#include "testsupport/TempDir.h"

namespace {

// Lua helpers over tolua's class tables: a class table is the metatable of
// its objects, its own metatable is the direct base's (or tolua's common
// class when it has none), and tolua_super lists every ancestor for the
// argument checks. Fields live in the ".get"/".set" tables of the class
// or of an ancestor. Each helper returns "" or a description of what is
// wrong.
const char* const kSurfaceHelpers = R"lua(
local registry = debug.getregistry()

local function classTable(name)
    local t = registry[name]
    if type(t) ~= 'table' then return nil, 'not a script type' end
    if rawget(_G, name) ~= t then return nil, 'script type is not the global ' .. name end
    return t
end

local function nameOf(t)
    if t == nil then return 'nothing' end
    if t == registry.tolua_commonclass then return 'none' end
    for k, v in pairs(registry) do
        if v == t and type(k) == 'string' and rawget(_G, k) == v then return k end
    end
    return tostring(t)
end

function surfaceBaseProblem(name, base)
    local t, why = classTable(name)
    if not t then return why end
    local direct = getmetatable(t)
    if base == '' then
        if direct ~= registry.tolua_commonclass then return 'base is ' .. nameOf(direct) .. ', not none' end
        return ''
    end
    if direct ~= registry[base] then return 'base is ' .. nameOf(direct) .. ', not ' .. base end
    local supers = registry.tolua_super and registry.tolua_super[t]
    if not (supers and supers[base]) then return 'objects do not pass as ' .. base end
    return ''
end

-- An object finds its methods in its class table or an ancestor's, as
-- tolua's index event on objects walks them.
local function member(t, name)
    while type(t) == 'table' do
        local value = rawget(t, name)
        if value ~= nil then return value end
        t = getmetatable(t)
    end
    return nil
end

local function accessor(t, kind, field)
    while type(t) == 'table' do
        local table = rawget(t, kind)
        if type(table) == 'table' and table[field] then return true end
        t = getmetatable(t)
    end
    return false
end

local function words(text)
    local set = {}
    for w in text:gmatch('%S+') do set[w] = true end
    return set
end

-- names: space-separated operations; fields, readOnly likewise.
function surfaceMemberProblems(name, names, fields, readOnly)
    local t, why = classTable(name)
    if not t then return why end
    local missing = {}
    for op in names:gmatch('%S+') do
        if type(member(t, op)) ~= 'function' then missing[#missing + 1] = op end
    end
    local locked = words(readOnly)
    for f in fields:gmatch('%S+') do
        if not accessor(t, '.get', f) then
            missing[#missing + 1] = 'field ' .. f
        elseif not locked[f] and not accessor(t, '.set', f) then
            missing[#missing + 1] = 'read-only ' .. f
        end
    end
    return table.concat(missing, ', ')
end

-- Reads every field through a live object (a getter that fails raises
-- here); a read-only field keeps its value when a script assigns to it,
-- where tolua without a setter would keep the assigned value beside the
-- object and hand it back from then on.
function surfaceLiveFieldProblems(object, fields, readOnly)
    local failed = {}
    local locked = words(readOnly)
    for f in fields:gmatch('%S+') do
        local ok, value = pcall(function() return object[f] end)
        if not ok then
            failed[#failed + 1] = f .. ' (' .. tostring(value) .. ')'
        elseif locked[f] then
            pcall(function() object[f] = 'assigned by a script' end)
            if object[f] ~= value then failed[#failed + 1] = 'assignable ' .. f end
        end
    end
    return table.concat(failed, ', ')
end
)lua";

// Each test drives the state through script text alone: a chunk calls one of the global surface...
// functions that SetUp loads, and the text it returns is compared with the expected one. Those
// helpers answer "" when nothing is wrong, so a failed expectation prints the description itself
// instead of a bare true or false.
class ScriptSurfaceTest : public ::testing::Test {
protected:
    // The assertion here is fatal, and GoogleTest skips the test body when SetUp fails that way,
    // so no test runs against a state without the helpers. TearDown still runs in that case and
    // clears the current engine.
    void SetUp() override {
        // Comes first so that code run during the set-up below which asks for the current engine
        // finds this one and not null or an engine from an earlier test.
        engine::ScriptEngine::setCurrent(&engine);
        // Must come before the helper chunk, which calls debug.getregistry() while it loads and
        // therefore needs the standard debug library in place. The chunk keeps a reference to the
        // registry table itself, and the helpers look classes up in it at call time, so they see
        // its present content and not a copy.
        corvel::setUpScriptState(engine);
        // Only the three surface... functions become globals. classTable, nameOf, member, accessor
        // and words are locals of the chunk, reachable through those functions but not from the
        // text a test evaluates, so a test can't call them by name.
        ASSERT_EQ(corvel_test::runScript(L(), kSurfaceHelpers), "");
    }
    // GoogleTest calls this before it destroys the fixture, so the current-engine pointer is
    // cleared while `engine` still exists. Without it the pointer would outlive the member it
    // refers to, and the next user of the current engine would read a destroyed object.
    void TearDown() override { engine::ScriptEngine::setCurrent(nullptr); }
    // Asks the engine each time and keeps no pointer in the fixture, so there is no second copy of
    // the state pointer to keep in step with `engine`.
    lua_State* L() { return engine.getLuaState(); }

    // Runs `code` (which returns one value) and gives it as text.
    std::string eval(const std::string& code) { return corvel_test::evalChunk(L(), code); }

    // Wraps text in a Lua long bracket of level two, in which backslashes and quote marks stand
    // for themselves, so a directory path or a list of names needs no escaping. An empty string
    // becomes [==[]==], which is an empty Lua string. The text must not contain the closing
    // sequence ]==], which would end the literal early, and a newline right at its start would be
    // dropped by Lua.
    static std::string quoted(const std::string& s) { return "[==[" + s + "]==]"; }

    // GoogleTest builds a new fixture object for each test, so this engine object serves one test
    // and is destroyed after its TearDown. It is held by value, which is why SetUp can hand out
    // its address and TearDown has to take it back.
    engine::ScriptEngine engine;
};

// A row passes when two separate records agree: the class table's metatable is the base's table,
// which decides where methods are found, and tolua_super lists the base, which decides whether an
// object is accepted as an argument of that type. Either can be wrong alone: a class could inherit
// its methods and still be refused where the base is expected.
TEST_F(ScriptSurfaceTest, FrameworkClassesHaveTheirScriptBaseClass) {
    // Engine bases: Object (counted object), Node, Layer and the two action
    // kinds; "" marks a class pushed as plain user data.
    struct ClassBase {
        // Has to be both the registry key and the global name, and both must give the same table;
        // otherwise classTable reports the class before any base is looked at. It is pasted
        // between single quotes in the script text, so it can't hold a quote or a backslash.
        const char* name;
        // The direct base, not just some ancestor. It is looked up in the registry alone, so an
        // engine class such as Layer can stand here without a row of its own. An empty string
        // takes a separate branch that expects tolua's common class as the metatable.
        const char* base;
    };
    // The rows don't depend on one another, so their order is free. Each row proves one link, and
    // longer chains follow from several rows: TvVerPageScroller to TvScrollerWithDelayInit, then
    // TvLayoutWithDelayInit, TvLayoutBase, TvBaseNode and Node. When a class is put between two
    // others, both the row of the new class and that of the class below it must be right.
    const std::vector<ClassBase> classes = {
        {"PlatformTool", ""},
        {"TvScheduler", "Object"},
        {"TvCalLuaFunc", "ActionInstant"},
        {"InitStaticInt", ""},
        {"TvLuaIntervalAction", "ActionInterval"},
        {"TvAlphaTo", "ActionInterval"},
        {"TvColorTo", "ActionInterval"},
        {"TvSaturationTo", "ActionInterval"},
        {"AppInformation", ""},
        {"TvLogger", ""},
        {"TvFileLogger", "TvLogger"},
        {"ClientLogger", ""},
        {"TvEvent", "Object"},
        {"TvEventInt", "TvEvent"},
        {"TvEventString", "TvEvent"},
        {"TvEventObject", "TvEvent"},
        {"ITvEventDispatcher", "Object"},
        {"TvBaseEventDispatcher", "ITvEventDispatcher"},
        {"TvObjectEventDispathcerCenter", "Object"},
        {"TvAcceleration", "Object"},
        {"TvAccelerometer", ""},
        {"TvBaseNode", "Node"},
        {"TvTouchEvent", "TvEvent"},
        {"TvTouchDelegate", "Layer"},
        {"TvMutiTouchDelegate", "Layer"},
        {"LoadInfoLib", ""}, {"TvMovieClipInfoLib", ""}, {"TvTexturePixelFormatRule", ""}, {"TvTextureInfoLib", ""},
        {"TvMovieClipFactory", ""}, {"TvTextureCacheInfo", "Object"}, {"TvAsyncSpriteLoader", "Node"},
        {"CommunicationManager", ""},
        {"PostCommunicationTask", "CommunicationTask"},
        {"CmdLinePars", ""},
        {"TvFileUtils", ""},
        {"TvMSUtils", ""},
        {"TvTessel", ""},
        {"TvNotificationManager", ""},
        {"TvRandomUtils", ""},
        {"TvAlertView", ""},
        {"TvMBProgressHUD", "Object"},
        {"TvInputBox", "Object"},
        {"TvToNSDictionary", "Object"},
        {"TvMPAgent", ""},
        {"TvSimpleSprite", "TvBaseNode"},
        {"TvMovieClip", "TvSimpleSprite"},
        {"TvMovieClipFactory", ""},
        {"TvDissolveSprite", "Sprite"},
        {"TvShatterSprite", "Sprite"},
        {"TvParticleSystem", "ParticleSystemQuad"},
        {"TvBaseNumberTextNode", "LabelBMFont"},
        {"TvNumberTextNode", "TvBaseNumberTextNode"},
        {"TvDrawTexture", ""},
        {"TvTextNode", "LabelTTF"},
        {"BaseRichNodeInfo", "Object"},
        {"RichNodeTextInfo", "BaseRichNodeInfo"},
        {"RichNodeImageInfo", "BaseRichNodeInfo"},
        {"TvRichTextNode", "Node"},
        {"TvSubtitleNode", "TvRichTextNode"},
        {"TvEditBox", "TvBaseNode"},
        {"TvInputTextNode", "TextField"},
        {"TvTransitionBaseHelper", "Node"},
        {"TvTransitionLuaHelper", "TvTransitionBaseHelper"},
        {"TvTransitionFadeHelper", "TvTransitionBaseHelper"},
        {"TvTransitionSlideHelper", "TvTransitionBaseHelper"},
        {"TvTransitionNode", "TvBaseNode"},
        {"TvBaseButton", "TvMovieClip"},
        {"TvButtonBaseHelper", "Object"},
        {"TvButtonLuaHelper", "TvButtonBaseHelper"},
        {"TvLayoutBase", "TvBaseNode"}, {"TvLayoutWithDelayInit", "TvLayoutBase"}, {"TvScroller", "TvBaseNode"},
        {"TvScrollerWithDelayInit", "TvLayoutWithDelayInit"}, {"TvHorSingleRowScroller", "TvScrollerWithDelayInit"},
        {"TvVerSingleColScroller", "TvScrollerWithDelayInit"}, {"TvHorPageScroller", "TvScrollerWithDelayInit"},
        {"TvVerPageScroller", "TvScrollerWithDelayInit"},
        {"TvViewPort", "TvBaseNode"}, {"TvViewPortWithTween", "TvViewPort"},
        {"TvScrollView", "TvBaseNode"}, {"TvTableViewDataSource", ""}, {"TvTableView", "TvScrollView"},
        {"TvLuaTableView", "TvTableView"}, {"TvMultiColumnTableView", "TvTableView"},
        {"TvTableViewCell", "TvMovieClip"}, {"TvCardFlowView", "TvScrollView"}, {"TvCardScaledView", "TvScrollView"},
        {"TvCardScaledViewUpAlignment", "TvCardScaledView"}, {"TvTeamScrollView", "TvScrollView"},
        {"TvSceneLoopView", "TvScrollView"}, {"TvCardTableView", "TvLuaTableView"},
        {"TvNaviScrollViewController", "Object"}, {"TvSlider", "TvMovieClip"},
        {"TvStackView", "Object"}, {"TvTabControl", "Object"}, {"TvViewNavController", "Object"},
    };
    // The expectations inside are non-fatal, so one run lists every class whose base is wrong
    // instead of stopping at the first.
    for (const ClassBase& c : classes) {
        // For the TvFileLogger row the text is: return surfaceBaseProblem('TvFileLogger',
        // 'TvLogger'). The answer names the base found and the base wanted but not the class under
        // test, so the class name is added to the failure message.
        EXPECT_EQ(eval(std::string("return surfaceBaseProblem('") + c.name + "', '" + c.base + "')"), "")
            << c.name;
    }
    // The check itself tells a wrong base apart.
    EXPECT_EQ(eval("return surfaceBaseProblem('TvEventInt', 'Object')"), "base is TvEvent, not Object");
    // TvEventInt's metatable is the TvEvent table and not the common class, so the branch for an
    // empty base reports it. This shows that a class with a real base can't slip through when its
    // row says "".
    EXPECT_EQ(eval("return surfaceBaseProblem('TvEventInt', '')"), "base is TvEvent, not none");
    // The registry has no table under this name, so classTable gives its reason and the base is
    // never compared. A misspelt class name in the table above therefore fails even when its row
    // expects no base.
    EXPECT_EQ(eval("return surfaceBaseProblem('TvNoSuchClass', '')"), "not a script type");
}

// Each class is checked first through its tables, which needs no object, and then, where an
// expression for one is given, through a live object whose getters really run. The first pass
// finds names that are missing; the second finds getters that raise and read-only fields that a
// script could overwrite. The log directory has to be in place before that loop and the old path
// put back after it.
TEST_F(ScriptSurfaceTest, OperationsAndFieldsScriptsCall) {
    // One class and the names expected on it. The three lists are plain text split at white space
    // by the Lua helpers. Where a list is written as several adjacent literals, each piece but the
    // last needs its trailing space: without it the last name of one line and the first of the
    // next fuse into a single name, which is then reported as missing.
    struct Surface {
        // Checked by classTable as in the base class test, so a name that is not a script type
        // gives that reason in place of a list of missing names.
        const char* name;
        // Each name must lead to a function in the class table or in an ancestor's, so an
        // inherited operation passes under the derived class too. Entries such as .call are looked
        // up as raw keys like the others; that one is the key under which tolua keeps the call
        // operator.
        std::string operations;
        // Each field needs an entry in a .get table of the class or an ancestor and, unless it is
        // also in readOnly, one in a .set table. A field with a getter alone is reported as
        // "read-only" and its name, one with no getter as "field" and its name.
        std::string fields;
        // Has an effect only for names that also stand in `fields`, since both helpers walk that
        // list and merely look up here. In the table check it waives the setter and does not prove
        // that there is none. Whether an assignment really leaves the value alone is tested only
        // for classes that have a live object, so for RichNodeTextInfo, which has none, "type" is
        // just excused from needing a setter.
        std::string readOnly;
    };
    // The lists are a lower bound: an operation the class has but its row leaves out is not
    // reported. A class may have more than one row, each checked by itself, as TvMovieClipFactory
    // has one for bitmap lookups and a later one for movie clips and buttons. When an operation is
    // renamed or removed, its name here has to follow, and game scripts that call it break in the
    // same way as this test.
    const std::vector<Surface> classes = {
        {"TvEvent",
         "stopAnotherEvent stopstopPropagation stopImmediatePropagation gerTvEvent gerTvEventLuaEvent",
         "eventType pTargert luaEventIndex isStopAnotherEvent isStopstopPropagation isStopImmediatePropagation",
         ""},
        // Inherited from TvEvent, as scripts reach them on a touch event.
        {"TvTouchEvent",
         "getPEvent getPOriginTarget getPTouch getNodeTarget getSpriteTarget getSimpleSpriteTarget "
         "getButtonTarget getTouchLocation getTouchLocationLocal new new_local .call delete stopstopPropagation",
         "eventType pTargert isStopstopPropagation", ""},
        {"InitStaticInt", "getEventTypeFromStr", "", ""},
        {"AppInformation",
         "setNetworkType getRealFileNameInDevMode setCurrentMode getBundleVersion getAppSetting setAppSetting "
         "getPersistentSetting setPersistentSetting openURL getFileLogger init init_platform getInstance "
         "getRealFileName setEnableLogFastFlush setOriginScreenWidthAndHeight fileDebugLog getLastCrashLuaLog "
         "getValue setValue closeTexturePixelFormatRule isCloseTexturePixelFormatRule setScreen1Param "
         "setScreen2Param setScreenColorParam getSignature execute_sqlite3_UpdatInsert",
         "mode app_platform app_channel_id app_channel_name app_build_id app_game_id os_platform app_game_name "
         "scriptPath readonlyPath writeablePath currentVersion reslibFilename settingFilename error_submit_url "
         "android_dev_res_path_prefix setting_not_exists use_hd_resource is_win32 enable_task_queue_clean "
         "enable_gc enable_custom_lua_loader networkType enable_lua_error_alert enable_log_fast_flush "
         "is_distribution isEnableToRotate tv_zip_support tv_enc_support epush catch_lua_error_in_c "
         "disable_rate texture_step_reload is_first_run_after_install is_first_run_after_upgrade "
         "search_file_from_reslib isFlushMPWhenExit isFlushFlurryWhenExit isUseSysWaiting originScreenWidth "
         "originScreenHeight fFontScaleFactorK fFontScaleFactorThreshold originScaleX originScaleY "
         "m_bCloseTexturePixelFormatRule strGL_VENDOR strGL_RENDERER strGL_VERSION strGL_EXTENSIONS",
         "setting_not_exists"},
        {"PlatformTool",
         "md5file md5filecoded md5sum aes_encrypt_base64_encode base64_decode_aes_decrypt base64_encode "
         "base64_decode base64_encode2 base64_decode2 doAction",
         "", ""},
        {"CommunicationManager",
         "getFreeWorkerID instance addTask addJsonTask addJsonTaskWithTimeout addFileTask getFinishedTaskID "
         "getFinishedTaskStatus getTaskCURLErrorMessage getJsonTaskResponse removeFinishedTask uploadFile",
         "", ""},
        {"TvMovieClipFactory",
         "getBitmapDisplayByName getBimapDisplayByName getBitmapByName getBitmapByNameForScale9Sprite "
         "getParticleByName checkExistByName",
         "texturePriority", ""},
        {"TvMovieClipInfoLib",
         "instance getOneSymbolInfo isSymbolInfoExist loadOneAnimXmlFile clearInfo setIsUseBinary setStokenOffset "
         "getStokenOffset loadJsonsmallConfig getKeyBySmallKey",
         "animFileUrlPreStr animFileExtensionStr", ""},
        {"TvTextureInfoLib",
         "instance acceptOneFileDict acceptOneFileDictAutoChoseParse getTextureListNameByFrameName haveFrame "
         "clearInfo",
         "textureFileUrlPreStr textureFileExtensionStr", ""},
        {"TvTexturePixelFormatRule",
         "instance acceptOneFileJSON getTexturePixelFormatRuleByTextureName setTextureQualitySetting "
         "getTextureQualitySetting getIsUseHDResource setTextureRealPath clearInfo",
         "", ""},
        {"LoadInfoLib", "loadInfoLib clearInfoLib", "", ""},
        {"TvTextureCacheInfo", "instance setTexturePriority removeTexturesByPriority", "", ""},
        {"TvAsyncSpriteLoader", "instance getBitmapByName pauseLoader resumeLoader", "", ""},
        {"TvFileUtils",
         "getActualFullPathFromRelativePath createDirectoryIfNotExits fileExists removeDirectory copyFile",
         "", ""},
        {"TvRandomUtils", "getRandom sedRand", "", ""},
        {"TvTessel",
         "getInstance init login logout sendUserInfo switchUser share openForum openUserCenter showAD loadUrl "
         "getDeviceId getDeviceInfo getChannelInfo exitPop trackEvent trackEventDetail isMethodSupported "
         "setLuaCallback",
         "", ""},
        // Singleton access and construction functions named for scripts.
        {"TvScheduler", "sharedTvScheduler scheduleScriptFunc unscheduleScriptEntry unscheduleAll", "", ""},
        {"TvCalLuaFunc", "create actionWithLuaFunc", "", ""},
        {"TvAlphaTo", "create actionWithDuration", "", ""},
        {"TvColorTo", "create", "", ""},
        {"TvSaturationTo", "create", "", ""},
        {"TvLuaIntervalAction", "actionWithDuration", "", ""},
        // Operations their own modules name as reached from scripts.
        {"TvBaseEventDispatcher",
         "instance eventContextDispatcher getNewOne dispatchEvent hasEventListener addEventListenerScript "
         "removeEventListenerScript removeAllListeners isDelegateTargetDead",
         "", ""},
        {"TvObjectEventDispathcerCenter",
         "instance haveEventDispatcherByNode createOrGetEventDispatcherByNode getEventDispatcherByNode", "", ""},
        {"Node",
         "getIsTouchEnable setIsTouchEnable getIsTouchChildren setIsTouchChildren isTouchHitSelf "
         "isSureTouchNotInSelf getIsIgnoreBoundForParent setIsIgnoreBoundForParent getIsVisible setIsVisible "
         "getBoundRectAsSelf setOpacity setColor getOpacity getDisplayedOpacity getColor getDisplayedColor "
         "isCascadeOpacityEnabled setCascadeOpacityEnabled isCascadeColorEnabled setCascadeColorEnabled setAlpha "
         "getAlpha setIgnoreAlpha setColorTransform setColorOffset updateDisplayedColorOffset setSaturation "
         "getSaturation updateDisplayedSaturation setIsDark setIsGrey setBlendMode getBlendMode updateBlendMode "
         "getCustomShaderProgram",
         "", ""},
        {"Sprite", "updateBlendFunc setBlur setTransparency getCustomShaderProgram", "", ""},
        {"TvBaseNode",
         "create node getEventDispatcher setScissorRect getScissorRect getHaveScissorRect setHaveScissorRect "
         "getScissorMaskNode setScissorMaskNode getTransitionHelper setTransitionHelper",
         "intData", ""},
        {"TvAccelerometer",
         "open close setDistance getDistance getCurrentTvAcceleration getAllTvAcceleration getTvAcceleration "
         "setIsNew getIsNew getIsOpened",
         "", ""},
        {"TvAcceleration", "create", "x y z timestamp", ""},
        {"TvTouchDelegate", "instance", "", ""},
        {"TvMutiTouchDelegate", "instance getEventDispatcher getTouchFirst getTouchSecond", "", ""},
        {"TvLogger", "setLevel debug info warning error designer", "m_level", ""},
        {"TvFileLogger", "debug", "m_level m_file_handler m_log_filename m_enable_fast_flush", "m_file_handler"},
        {"ClientLogger",
         "getInstance log init setLogDir setServerUrl setUploadInterval setMaxLogicLogSize setVersion", "", ""},
        {"TvMSUtils", "getMillisecond getSecond isSameToday", "", ""},
        {"CmdLinePars", "getCmdLineParCount getCmdLineParAt", "", ""},
        {"TvNotificationManager", "instance addNotification getNotifications clearAllNotifications", "", ""},
        {"TvAlertView", "alert alertWithOneButton alertWithTwoButton", "", ""},
        {"TvInputBox",
         "create setTitle setMessage setStyle setKeyboardType setPlaceholder setTextAlignment setText setFontSize "
         "addButton show",
         "STYLE_SINGLE_LINE_TEXT STYLE_PASSWORD STYLE_MULTI_LINE_TEXT KEYBOARD_NORMAL KEYBOARD_EMAIL KEYBOARD_URL "
         "KEYBOARD_NUMBER ALIGNMENT_LEFT ALIGNMENT_RIGHT ALIGNMENT_CENTER",
         "STYLE_SINGLE_LINE_TEXT STYLE_PASSWORD STYLE_MULTI_LINE_TEXT KEYBOARD_NORMAL KEYBOARD_EMAIL KEYBOARD_URL "
         "KEYBOARD_NUMBER ALIGNMENT_LEFT ALIGNMENT_RIGHT ALIGNMENT_CENTER"},
        {"TvMBProgressHUD",
         "getInstance initWithWindow initWithView show hide setIsShowBackgroundImage setIsDimBackground setBgColor", "",
         ""},
        {"TvToNSDictionary", "create setObject", "", ""},
        {"TvSimpleSprite",
         "node getChildByTagStr getChildByLongTagStr getChildSpriteByLongTagStr getChildSimpleSpriteByLongTagStr "
         "getChildMovieClipByLongTagStr getChildButtonByLongTagStr getChildTextByLongTagStr "
         "getChildNumerTextByLongTagStr getChildInputTextByLongTagStr addChildByTagStr removeChildByTagStr "
         "setTagStr getSymbolLibNameStr getSimpleSpriteParent updateToFrame resetToFrame setStretchX setStretchY "
         "getIdx setIdx reset setObjectID getObjectID setIsUseDepth",
         "", ""},
        {"TvMovieClip",
         "node init play stop gotoAndPlay gotoAndStop getCurrentFrameIndex getFrameLength resetToFrame "
         "getSelfInstanceFrameRate setSelfInstanceFrameRate setLuaCallbackAtFrame setLuaEndCallback new",
         "", ""},
        {"TvDissolveSprite", "create createWithTexture createWithSpriteFrame setDissolve", "", ""},
        {"TvShatterSprite", "create boom boomBack restore", "", ""},
        {"TvParticleSystem", "create setTrackerNode getTrackerNode", "", ""},
        {"TvMovieClipFactory", "getMovieClipByName getSimpleSpriteByName getButtonByName getTableViewCellByName", "",
         ""},
        {"TvMPAgent",
         "sharedAPIWithToken start stop setSendDeviceModel registerSuperProperties registerSuperPropertiesOnce "
         "identifyUser track setUserProperties setUserProperty incrementUserProperties incrementUserPropertyWithKey "
         "append deleteUser deleteCurrentUser flush flushEvents flushPeople",
         "isInited", ""},
        {"TvBaseNumberTextNode",
         "node getTheNum setTheNum getDimensions updateAlign convertNumberToStr setFormatByRemainnDigit "
         "registerNumToStrFunc unregisterNumToStrFunc setPosition getPosition setScale getScale getScaleX getScaleY "
         "setString",
         "UseVerticalAlign", ""},
        {"TvNumberTextNode", "node setTheNum setTheInt unscheduleUpdate getFinalNum getMaxRollDuration "
                             "setMaxRollDuration getTheNum",
         "UseVerticalAlign", ""},
        {"TvRichTextNode",
         "create initWithSize addTextNodeInfo addNumTextNodeInfo addImageNodeInfo addImageNode "
         "setRichTextAttributes addAttributedText parseAndDisplay display getBoundRect getWidthByKeyFromFontCache "
         "setIsWholeStrRendering",
         "", ""},
        {"TvSubtitleNode", "create setAnimationType setDuration setInterval displayImmediately parseAndDisplay", "",
         ""},
        {"RichNodeTextInfo", "create", "type", "type"},
        {"RichNodeImageInfo", "create getLibName getImageNode", "type", "type"},
        {"TvTextNode", "node create setString getString getTvAlignment", "", ""},
        {"TvDrawTexture", "getRenderTextureFromNode drawTexture2DFromNode", "", ""},
        {"TvEditBox",
         "create initWithSize init touchDownAction setText getText setPlaceHolder getPlaceHolder setFont "
         "setPlaceholderFont setFontColor setPlaceholderFontColor setInputMode setInputFlag setMaxLength getMaxLength "
         "setReturnType dispatchEvent getEventDispatcher",
         "", ""},
        {"TvInputTextNode", "node setIsInputEnable getIsInputEnable setStringToLabel getStringFromLabel", "", ""},
        {"TvTransitionNode",
         "create setDefaultHelper initWithRect addChild removeChild setRemoveCleanupType stopAllTransition "
         "setLuaAfterInCallback setLuaAfterOutCallback",
         "", ""},
        {"TvTransitionBaseHelper", "create setView setLuaAfterInCallback setLuaAfterOutCallback setWaitTransOut", "",
         ""},
        {"TvTransitionFadeHelper", "create addElement setLastElement setView", "", ""},
        {"TvTransitionLuaHelper", "create setTransInLuaCall setTransOutLuaCall setWaitTransOut", "", ""},
        {"TvTransitionSlideHelper", "create setView", "", ""},
        {"TvBaseButton",
         "node create init setIsAutoColorMaskEnable touchUpCallback touchDownCallback touchMoveInCallback "
         "touchMoveOutCallback getIsButtonEnable setIsButtonEnable enableTouchCallbacks disableTouchCallbacks "
         "getButtonStatus setButtonStatus getIsSelected setIsSelected getIsButtonDisable setIsButtonDisable "
         "setButtonHelper cancelHoldTouchLuaCallBack setHoldTouchLuaCallBack disableAllTouch enableTouchAnyway "
         "new new_local .call play stop",
         "buttonIntName buttonStrName defaultAutoColorMaskEnable", "defaultAutoColorMaskEnable"},
        {"TvButtonLuaHelper", "create setButtonStatusCall", "", ""},
        {"TvLayoutBase",
         "node create init insertElementArr insertElement removeElement getElementCount getElementAtIndex "
         "getFinalOffsetX setFinalOffsetX getFinalOffsetY setFinalOffsetY callNextPosition refresh renderPosition "
         "getIsAutoOffsetAnchorPoint setIsAutoOffsetAnchorPoint getRenderStartIndex getRenderEndIndex "
         "makeNodeRemoveFromStage getElementRect setPositionForElement calNextPositionForExtendsV "
         "calNextPositionForExtendsH checkElementInLayout forceCallNextPosition getIsPosDirty setIsPosDirty "
         "getIsElementWithFixedSize setIsElementWithFixedSize",
         "", ""},
        {"TvLayoutWithDelayInit",
         "node create init removeElement removeElementByIndex removeAllExistElement getElementMaxCount "
         "setElementMaxCount getActualElement getIgnoreActualElmentSize setIgnoreActualElmentSize getFixedWidth "
         "setFixedWidth getFixedHeight setFixedHeight setDefaultElementWidth getDefaultElementWidth "
         "setDefaultElementHeight getDefaultElementHeight insertElement",
         "", ""},
        {"TvScrollerWithDelayInit",
         "create init setVisibleRect refresh changeElementVisibleStatus setIsScrollerTouchEnable setScrollDistance "
         "getScrollDistance setLuaRequestElementCallback setLuaElementInVisibleNotifyCallback checkAndRequestElements "
         "setToScrollIndex makeElementVisibleAtIndex setIsMustStopAtFxiedIndex getScrollIndex "
         "checkArriveBoundAndLockScrollDistance getScrollDistanceNearestAndCanPassBoundCheck resetNeedVisibleStatus "
         "setPBgNodeForTouchHit getPBgNodeForTouchHit getBuffElementSize setBuffElementSize getAllowMaxMoveSpeed "
         "setAllowMaxMoveSpeed getIsAllowIgnoreScrollCheckWhenDrag setIsAllowIgnoreScrollCheckWhenDrag "
         "getBasicFavFactor setBasicFavFactor getLeastDistanceForStartMove setLeastDistanceForStartMove "
         "getIsUseTouchMoveAsDown setIsUseTouchMoveAsDown getOffsetX setOffsetX getOffsetY setOffsetY "
         "getAllowMinDirectionTanTouchMove setAllowMinDirectionTanTouchMove getAllowMaxDirectionTanTouchMove "
         "setAllowMaxDirectionTanTouchMove getIsEnableDirectionCheck setIsEnableDirectionCheck getRenderStartIndex "
         "getRenderEndIndex insertElement removeElementByIndex",
         "maxSpeedDefault dampingDefault defaultReturnDuration fixedTimeInnerFactor "
         "defaultLeastStartSpeedForSprintMove defaultFavFactorForFixedIndexMove defaultSprintDuration "
         "defaultLeastDistanceForTriggerTouchMove defaultDirectionTanTouchMove",
         ""},
        {"TvHorSingleRowScroller", "create setVisibleRect setLuaRequestElementCallback", "", ""},
        {"TvVerSingleColScroller", "create setVisibleRect", "", ""},
        {"TvHorPageScroller", "create setVisibleRect getScrollIndex", "", ""},
        {"TvVerPageScroller", "create setVisibleRect getScrollIndex", "", ""},
        {"TvScroller",
         "node addItem addItems removeItem exchangeItems refreshPositions refreshItems move moveWithAction touchMove "
         "touchUp setInertia getInertia setContainerPosition getContainerPosition update",
         "", ""},
        {"TvViewPort",
         "create setViewRect getViewRect setTouchMoveEnable setChildScale getChildScale centerPoint shakeView "
         "setMaxAndMinScale setValidPositionCall setScaleLuaCallBack cancelScaleLuaCallBack getCurrentCenterPoint",
         "", ""},
        {"TvViewPortWithTween",
         "create movePointToCenter movePointInSight zoomTo zoomAndMoveTo zoomAtPoint stopAllViewActions "
         "setCanNotMoveAndZoom checkIsMinScale checkIsHadTouch setTouchMoveEnable",
         "ActionTime", ""},
        {"TvTableViewCell",
         "setCellID getCellID setBounds getBoundRectAsSelf setPosition setScaleAtCenter setOriginPoint getOriginPoint",
         "", ""},
        {"TvLuaTableView", "setNumberOfCellsCallback setTableCellCallback setCellSizeCallback create",
         "__TvTableViewDataSource__ __TvTableViewDelegate__", "__TvTableViewDataSource__ __TvTableViewDelegate__"},
        {"TvNaviScrollViewController",
         "create getNaviView getContentView getMainView setSelectedCellCover new delete",
         "__TvTableViewDataSource__ __TvTableViewDelegate__", "__TvTableViewDataSource__ __TvTableViewDelegate__"},
        {"TvScrollView",
         "create setDirection setContentOffset getContentOffset setContentOffsetInDuration setViewSize "
         "getViewSize setContainer getContainer insertElement setScrollStyle setBounceable setTouchEnabled "
         "setScrollEnable setAllScrollEnable setIsExpandTouchArea setZoomScale getZoomScale "
         "setVisibleVerticalSlider setVisibleHorizontalSlider setScissorRect getViewRect",
         "", ""},
        {"TvTableView",
         "create reloadData scrollToCellAtIndex dequeueCell cellAtIndex updateCellAtIndex insertCellAtIndex "
         "removeCellAtIndex offsetFromIndex indexFromOffset getFirstVisibleCellIndex getLastVisibleCellIndex "
         "setHeaderView setFooterView setFixedSize setExtraCellCount",
         "", ""},
        {"TvMultiColumnTableView", "create setColumnsCount getColumnsCount calculateColumnsCount", "", ""},
        {"TvCardFlowView",
         "create setCardFlowType getCardFlowType insertElement getCurrentSelectedCell setScrollAngelRatio "
         "getScrollAngelRatio reloadElements setExtraSpaceWidth",
         "", ""},
        {"TvCardScaledView", "create setCardFlowType getCardFlowType insertElement getCurrentSelectedCell", "", ""},
        {"TvCardScaledViewUpAlignment", "create", "", ""},
        {"TvTeamScrollView", "create setCardFlowType insertElement getCurrentSelectedCell reloadElements", "", ""},
        {"TvSceneLoopView", "create insertElement reloadElements startLoop", "", ""},
        {"TvCardTableView", "create setCardFlowType getCardFlowType tableCellAtIndex", "", ""},
        {"TvSlider", "create getValue setValue getMinimumValue setMinimumValue getMaximumValue setMaximumValue", "",
         ""},
        {"TvStackView",
         "node create addElement removeElement setViews getViews setCurrentShowIndex setCurrentShowView "
         "getCurrentShowIndex refreshContainer",
         "", ""},
        {"TvTabControl",
         "node create addElement removeElement removeAllElements exchangeElements changeSelected unselectAll "
         "setDefaultIndex getDefaultIndex setCurrentIndex getCurrentIndex setButtons getButtons getBtnByIndex "
         "refreshStatus",
         "", ""},
        {"TvViewNavController",
         "node create changeSelectIndex changeNav getCurrentSelectIndex getStackView getTabControl onBtnClick", "", ""},
    };
    // A live object for the classes whose fields are read through one.
    const std::map<std::string, std::string> liveObjects = {
        {"TvEvent", "TvEvent:gerTvEvent(10006)"},
        {"TvTouchEvent", "TvTouchEvent:new(10006, nil, nil)"},
        {"TvBaseButton", "TvBaseButton:new('no such symbol')"},
        {"AppInformation", "AppInformation:getInstance()"},
        {"TvBaseNode", "TvBaseNode:create()"},
        {"TvAcceleration", "TvAcceleration:create()"},
        {"TvLogger", "AppInformation:getInstance():getFileLogger('surface')"},
        {"TvFileLogger", "AppInformation:getInstance():getFileLogger('surface')"},
        {"TvInputBox", "TvInputBox:create()"},
        {"TvLuaTableView", "TvLuaTableView:create(Size(10, 10))"},
        {"TvNaviScrollViewController", "TvNaviScrollViewController:create()"},
    };
    // The file logger made for this test writes into a directory of its own.
    const std::string logDir = corvel_test::makeTempDir("script-surface-logs");
    // Must run before the loop, because the TvLogger and TvFileLogger expressions call
    // getFileLogger there. The old path goes into a Lua global and not a local, since each eval
    // runs a chunk of its own and a local would be gone when the path is restored below. The
    // assertion is fatal so that no logger is made while the path still points elsewhere. The
    // closing return only gives eval a value to compare.
    ASSERT_EQ(eval("savedWriteablePath = AppInformation:getInstance().writeablePath "
                   "AppInformation:getInstance().writeablePath = " + quoted(logDir) + " return 'set'"),
              "set");
    // No fatal assertion stands inside the loop, so a wrong class neither hides problems in later
    // rows nor keeps the path from being restored after it.
    for (const Surface& c : classes) {
        // The answer is a list joined by commas, so one failure names everything the row lacks.
        // For TvAcceleration with "x y z timestamp", a missing setter for z alone would give
        // "read-only z", and a missing getter for x as well would give "field x, read-only z".
        EXPECT_EQ(eval(std::string("return surfaceMemberProblems('") + c.name + "', " + quoted(c.operations) + ", " +
                       quoted(c.fields) + ", " + quoted(c.readOnly) + ")"),
                  "")
            << c.name;
        // The lookup is by class name, so an expression whose key matches no row is never
        // evaluated. A class with several rows would have its live check run once for each, with
        // that row's fields.
        const auto live = liveObjects.find(c.name);
        // Classes without an expression, among them TvMovieClipFactory and TvMPAgent, stop here:
        // their fields are known to have accessors, but the getters are not run.
        if (live == liveObjects.end()) continue;
        // Script text that yields an object, not the object itself, so it is evaluated afresh for
        // the row.
        const std::string& object = live->second;
        // The expression is pasted in as the first argument. For TvAcceleration this gives: return
        // surfaceLiveFieldProblems(TvAcceleration:create(), [==[x y z timestamp]==], [==[]==]). It
        // is evaluated before the helper starts and so outside the helper's pcall: an object that
        // can't be made raises out of the chunk, while a getter that fails is caught and listed
        // with its error text.
        const std::string call =
            "return surfaceLiveFieldProblems(" + object + ", " + quoted(c.fields) + ", " + quoted(c.readOnly) + ")";
        // Fields that scripts may write are only read here, so the loop leaves writeablePath and
        // the other settings as they are. A field in readOnly is read, assigned a string and read
        // again. The assignment may raise or be ignored, and either passes, as long as the second
        // read equals the first. For that, the getter has to give an equal value both times. If
        // TvBaseButton kept the assigned string, the answer would be "assignable
        // defaultAutoColorMaskEnable".
        EXPECT_EQ(eval(call), "")
            << c.name;
    }
    // Comes after the loop, whose logger expressions need the temporary path, and before the
    // directory is removed, so that the setting never names a directory that is already gone. It
    // reads the global stored before the loop.
    EXPECT_EQ(eval("AppInformation:getInstance().writeablePath = savedWriteablePath return 'restored'"), "restored");
    // The number returned arrives as text, hence "0", which is the result this test accepts as a
    // successful removal. The expectation is non-fatal, so the checks below still run if the
    // directory can't be removed.
    EXPECT_EQ(eval("return TvFileUtils:removeDirectory(" + quoted(logDir) + ")"), "0");

    // Scripts read the input box constants from the class.
    const std::map<std::string, int> inputBoxConstants = {
        {"STYLE_SINGLE_LINE_TEXT", 1}, {"STYLE_PASSWORD", 2}, {"STYLE_MULTI_LINE_TEXT", 3},
        {"KEYBOARD_NORMAL", 1},        {"KEYBOARD_EMAIL", 2}, {"KEYBOARD_URL", 3},
        {"KEYBOARD_NUMBER", 4},        {"ALIGNMENT_LEFT", 1}, {"ALIGNMENT_RIGHT", 2},
        {"ALIGNMENT_CENTER", 3},
    };
    // The numbers repeat between the three groups, with 1 standing for a style, a keyboard and an
    // alignment alike, so only the names can serve as keys. The map is walked in order of name,
    // not in the order written, which makes no difference to checks that are independent of one
    // another.
    for (const auto& c : inputBoxConstants) {
        // Indexes the class table directly, whereas the live check above read the same fields
        // through an object made by TvInputBox:create(), so both ways of reaching a constant are
        // covered. The comparison is between texts: for STYLE_PASSWORD the script has to give "2",
        // and a constant that is missing would not.
        EXPECT_EQ(eval("return TvInputBox." + c.first), std::to_string(c.second)) << c.first;
    }
    // The check itself reports misspelt names.
    EXPECT_EQ(eval("return surfaceMemberProblems('TvEvent', 'stopPropagation', 'eventTyp', '')"),
              "stopPropagation, field eventTyp");
    // The call operator makes a script-owned object of the class; delete
    // gives it up, after which the value is refused.
    EXPECT_EQ(eval("local e = TvTouchEvent(10006, nil, nil) local text = tolua.type(e) .. ' ' .. e.eventType "
                   "e:delete() return text .. ' ' .. tostring(pcall(e.getNodeTarget, e))"),
              "TvTouchEvent 10006 false");
}

// The position in the list is part of what is checked, because the expected number is worked out
// from it. TOUCH_EVENT_CLICK at index 5 has to be 10006, the number the event objects in the test
// above are made with, and the last name, at index 39, has to be 10040. A new name belongs at the
// place where it is registered; put anywhere else, it shifts the numbers expected of the names
// after it.
TEST_F(ScriptSurfaceTest, EventTypeNumbersByName) {
    // Load-time names in registration order, from 10001.
    const std::vector<const char*> names = {
        "EVT_APPLICATION_ENTER_BACKGROUND",
        "EVT_APPLICATION_ENTER_FOREGROUND",
        "TOUCH_EVENT_DOWN",
        "TOUCH_EVENT_UP",
        "TOUCH_EVENT_UP_ANYWAY",
        "TOUCH_EVENT_CLICK",
        "TOUCH_EVENT_CLICK_ACCURATE",
        "TOUCH_EVENT_CLICK_ANYWAY",
        "TOUCH_EVENT_MOVE",
        "TOUCH_EVENT_MOVE_SENSITIVE",
        "TOUCH_EVENT_MOVE_ROLL",
        "TOUCH_EVENT_MOVE_ROLL_OUT",
        "TOUCH_EVENT_MOVE_ROLL_IN",
        "MUTITOUCH_EVENT_BEGIN",
        "MUTITOUCH_EVENT_MOVE",
        "MUTITOUCH_EVENT_END",
        "CONTROL_EVENT_VALUECHANGED",
        "SCROLLVIEW_BEGIN_DRAGGING",
        "SCROLLVIEW_BEGIN_SCROLLING",
        "SCROLLVIEW_DID_SCROLL",
        "SCROLLVIEW_DID_END_DRAGGING",
        "SCROLLVIEW_DID_END_DECELERATING",
        "SCROLLVIEW_DID_PAGE_CHANGED",
        "TABLEVIEW_DID_SELECTED",
        "CHAT_EVENT_INIT",
        "CHAT_EVENT_SENT",
        "CHAT_EVENT_RECEIVED",
        "CHAT_EVENT_DISCONNECT",
        "CHAT_EVENT_LEFT",
        "SCROLLVIEW_DID_REACH_BEGIN_EDGE",
        "SCROLLVIEW_DID_REACH_END_EDGE",
        "EDITBOX_KEYBOARD_WILL_SHOW",
        "EDITBOX_KEYBOARD_DID_SHOW",
        "EDITBOX_KEYBOARD_WILL_HIDE",
        "EDITBOX_KEYBOARD_DID_HIDE",
        "EVT_INSERT_TEXT",
        "EVT_SCROLLER_MOVE",
        "EVT_SCROLLER_DELAY_INIT_REQUIRE_ELEMENT",
        "EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE",
        "EVT_TABCONTROL_CHANGE_SELECT",
    };
    // Goes on after a mismatch, which helps to find the cause: one extra registration ahead of
    // TOUCH_EVENT_MOVE would turn its 10009 into 10010 and put each later name off by one as well,
    // so the first name reported marks the spot.
    for (size_t i = 0; i < names.size(); ++i) {
        // Asks by name, as a script would, and compares the number as text. A mismatch would show
        // just two numbers, so the event name is added to the message. The names go between single
        // quotes unescaped, which holds as long as they are made of letters and underscores.
        EXPECT_EQ(eval(std::string("return InitStaticInt:getEventTypeFromStr('") + names[i] + "')"),
                  std::to_string(10001 + i))
            << names[i];
    }
}

}  // namespace
