-- Buttons from a movie clip library under the runner (720x480 frame =
-- design size), pressed by the replay in press.txt. Parts are sheet frames
-- drawn 32x32 points around the button's origin: "plain" has one unnamed
-- part, "twoParts" the parts "normal" (red) and "down" (green), "allParts"
-- also "select" (yellow) and "grey" (blue); "panel" holds a "twoParts"
-- button element named "ok".
--
-- Prints, with the frame number:
--   "look NAME status parts colour saturation" whenever a button's look changes,
--   "click NAME", "rollin NAME", "lua STATUS" (the script helper),
--   "hold ..." (hold calls), "info ..." (one-off facts).
require 'bootstrap.TvBridge'

TvMovieClipInfoLib.animFileUrlPreStr = "asset/anim/"
TvTextureInfoLib.textureFileUrlPreStr = "asset/sheets/"
TvTextureInfoLib.textureFileExtensionStr = ".plist"
LoadInfoLib:loadInfoLib("asset/anim/symbols.plist", "asset/textures.plist")

-- The runner's frame: the replay's events of frame N and the updates of
-- frame N all see N.
local director = Director:getInstance()
local function say(text) print("btn:" .. director:getTotalFrames() .. " " .. text) end
local function event(name) return InitStaticInt:getEventTypeFromStr(name) end

local scene = Scene:create()
-- Behind everything: a finger can start off the buttons and roll onto one.
local pad = TvBaseNode:create()
pad:setContentSize(CCSizeMake(720, 480))
scene:addChild(pad, -1)
scene:addChild(TvTouchDelegate:instance(), 1000)
Director:getInstance():runWithScene(scene)

local buttons, order = {}, {}
local function place(name, button, x, y)
    button:setPosition(ccp(x, y))
    scene:addChild(button)
    buttons[name] = button
    order[#order + 1] = name
    button:getEventDispatcher():addEventListenerScript(event("TOUCH_EVENT_CLICK"), 0,
        function() say("click " .. name) end, 0)
    button:getEventDispatcher():addEventListenerScript(event("TOUCH_EVENT_MOVE_ROLL_IN"), 0,
        function() say("rollin " .. name) end, 0)
    return button
end

-- Frame y = 480 - design y.
local D = place("D", TvMovieClipFactory:getButtonByName("plain"), 100, 380)     -- dark helper
local P = place("P", TvBaseButton:create("twoParts"), 250, 380)                  -- parts, no select
local F = TvBaseButton:new("allParts")                                           -- every part
say("info new " .. F:getButtonStatus() .. " init " .. tostring(F:init()) .. " " .. F:getButtonStatus())
place("F", F, 400, 380)
local L = place("L", TvBaseButton:node("plain"), 550, 380)                       -- script helper
local H = place("H", TvBaseButton:create("plain"), 100, 200)                     -- holds
local panel = TvMovieClipFactory:getMovieClipByName("panel")
panel:setPosition(ccp(400, 200))
scene:addChild(panel)
local ok = panel:getChildButtonByLongTagStr("ok")
buttons.ok, order[#order + 1] = ok, "ok"
ok:getEventDispatcher():addEventListenerScript(event("TOUCH_EVENT_CLICK"), 0, function() say("click ok") end, 0)

say("info " .. D:getScriptClassName() .. " " .. ok:getScriptClassName() .. " playing " .. tostring(D:isPlaying()) ..
    " mask " .. tostring(TvBaseButton.defaultAutoColorMaskEnable))
D.buttonIntName, D.buttonStrName = 7, "dark"
D:setIsAutoColorMaskEnable(false)
say("info names " .. D.buttonIntName .. " " .. D.buttonStrName .. " helpers " ..
    tostring(D:getButtonHelper() ~= nil) .. " " .. tostring(P:getButtonHelper() ~= nil))

-- The script helper: (function, target) here, the swapped order later.
local owner = { name = "owner" }
function owner:onStatus(status) say("lua " .. status .. " " .. self.name) end
local luaHelper = TvButtonLuaHelper:create()
luaHelper:setButtonStatusCall(owner.onStatus, owner)
L:setButtonHelper(luaHelper)

function owner:onHold() say("hold H") end
function owner:onHoldEveryFrame() say("hold H every frame") end

local function look(button)
    local parts = {}
    for _, part in ipairs({ "normal", "down", "select", "grey" }) do
        local node = button:getChildByLongTagStr(part)
        if node and node:isVisible() then parts[#parts + 1] = part end
    end
    return button:getButtonStatus() .. " " .. (#parts > 0 and table.concat(parts, "+") or "-") .. " " ..
        button:getColor().r .. " " .. button:getSaturation()
end

-- What the script does at a frame, after that frame's touches.
local actions = {
    [13] = function() F:setIsSelected(true) end,
    [21] = function() P:setIsSelected(true) end,       -- pressed, then selected
    [23] = function() P:setIsSelected(false) end,
    [31] = function() D:setIsButtonEnable(false) end,  -- pressed, then switched off
    [35] = function()
        D:setIsButtonEnable(true)
        D:setIsButtonEnable(true)
        D:setIsButtonEnable(false)  -- one switch-off is enough
    end,
    [38] = function() D:setIsButtonEnable(true) end,
    [40] = function()
        F:setIsSelected(false)
        F:setIsButtonDisable(true)
        P:setIsButtonDisable(true)
    end,
    [44] = function()
        P:setIsSelected(false)
        say("info disabled unselect " .. P:getButtonStatus())
        P:setIsSelected(true)
        say("info disabled select " .. P:getButtonStatus() .. " enable " .. tostring(P:getIsButtonEnable()))
        P:setIsButtonDisable(false)
        say("info enabled again " .. P:getButtonStatus() .. " enable " .. tostring(P:getIsButtonEnable()))
    end,
    [47] = function() P:setIsSelected(false) end,
    [50] = function()
        TvBaseButton:disableAllTouch(true)
        L:enableTouchAnyway(true)
    end,
    [55] = function()
        TvBaseButton:disableAllTouch(false)
        local swapped = TvButtonLuaHelper:create()
        swapped:setButtonStatusCall(owner, owner.onStatus)
        owner.name = "swapped"
        L:setButtonHelper(swapped)
    end,
    [58] = function() L:setButtonHelper(nil) end,
    [62] = function() TvBaseButton:resetCurrentTouchButton() end,  -- D held down
    [66] = function()
        H:setHoldTouchLuaCallBack(owner.onHold, owner, 0.5, 0.5)
        H:setHoldTouchLuaCallBack(owner.onHold, owner, 0.09, 0.045)  -- replaces: one schedule
    end,
    [100] = function() H:setHoldTouchLuaCallBack(owner, owner.onHoldEveryFrame, 0, 0) end,
    [110] = function() H:cancelHoldTouchLuaCallBack() end,
    [118] = function()
        -- Its helper holds the part taken away.
        ok:getChildByLongTagStr("down"):removeFromParentAndCleanup(true)
        collectgarbage()
    end,
    [125] = function() P:setIsButtonDisable(true) end,
}

local looks = {}
director:getScheduler():scheduleScriptFunc(function()
    local act = actions[director:getTotalFrames()]
    if act then act() end
    for _, name in ipairs(order) do
        local now = look(buttons[name])
        if now ~= looks[name] then
            looks[name] = now
            say("look " .. name .. " " .. now)
        end
    end
end, 0, false)
