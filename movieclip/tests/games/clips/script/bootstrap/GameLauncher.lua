-- Movie clips played by the runner: "walker" (10 frames at 30 a second;
-- a "body" bitmap, a tweened bitmap, a particle element and a nested
-- "spinner") with script callbacks at frames, an end callback on a target
-- that stops the clip on its second round, and a tap on the body bitmap
-- (tap.txt). Prints "clip:" lines the test reads and exits with 7.
require 'bootstrap.TvBridge'

TvMovieClipInfoLib.animFileUrlPreStr = "asset/anim/"
TvTextureInfoLib.textureFileUrlPreStr = "asset/sheets/"
TvTextureInfoLib.textureFileExtensionStr = ".plist"
LoadInfoLib:loadInfoLib("asset/anim/symbols.plist", "asset/textures.plist")

local scene = Scene:create()
local clip = TvMovieClipFactory:getMovieClipByName("walker", 2)
scene:addChild(clip)
scene:addChild(TvTouchDelegate:instance(), 1000)
Director:getInstance():runWithScene(scene)

local function say(text) print("clip:" .. text) end
say("made " .. clip:getScriptClassName() .. " frames=" .. clip:getFrameLength() ..
    " playing=" .. tostring(clip:isPlaying()))
say("nested " .. tostring(clip:getChildMovieClipByLongTagStr("spin") ~= nil) ..
    " button " .. tostring(clip:getChildButtonByLongTagStr("spin")))

-- A script-owned clip, a still sprite of the same symbol, the effects.
local own = TvMovieClip:new("spinner")
say("new init=" .. tostring(own:init()) .. " frames=" .. own:getFrameLength())
own:delete()
local still = TvMovieClipFactory:getSimpleSpriteByName("walker")
still:setIdx(4)
local idx = still:getIdx()
still:reset()
still:setObjectID(77)
say("still " .. still:getScriptClassName() .. " idx=" .. idx .. "/" .. still:getIdx() .. " id=" .. still:getObjectID() ..
    " lib=" .. still:getSymbolLibNameStr() ..
    " parent=" .. tostring(still:getChildSimpleSpriteByLongTagStr("spin"):getSimpleSpriteParent() == still))
local frame = SpriteFrameCache:getInstance():getSpriteFrameByName("red.png")
local dissolve = TvDissolveSprite:createWithSpriteFrame(frame)
dissolve:setDissolve(0.5)
local shatter = TvShatterSprite:create(still:getChildSpriteByLongTagStr("body"), 2, 0.1)
shatter:boom()
local particles = TvParticleSystem:create(clip)
say("effects dissolve=" .. tostring(dissolve ~= nil) .. " shatter=" .. tostring(shatter ~= nil) ..
    " tracker=" .. tostring(particles:getTrackerNode() == clip) ..
    " no sprite=" .. tostring(TvShatterSprite:create(nil, 1, 1)))

-- Target 1000: the function is called with the clip alone.
clip:setLuaCallbackAtFrame(3, 1000, registerTvLuaFunction(function(c)
    say("frame3 " .. c:getScriptClassName() .. " at " .. c:getCurrentFrameIndex())
end))
clip:setLuaCallbackAtFrame(5, 1000, registerTvLuaFunction(function(c) say("frame5 never") end))
clip:setLuaCallbackAtFrame(5, 1000, nil)  -- a nil function only removes
clip:setLuaCallbackAtFrame(10, 1000, registerTvLuaFunction(function(c) say("frame10 never") end))

local owner = { name = "owner", rounds = 0 }
function owner:onEnd(c)
    self.rounds = self.rounds + 1
    say("end " .. self.name .. " round " .. self.rounds)
    if self.rounds == 2 then c:gotoAndStop(0) end
end
clip:setLuaEndCallback(registerTvLuaFunctionTarget(owner), registerTvLuaFunction(owner.onEnd))

-- A callback that takes its own clip off the stage (its last holder).
local doomed = TvMovieClipFactory:getMovieClipByName("walker")
doomed:setPosition(0, 300)  -- away from the tap
scene:addChild(doomed)
doomed:setLuaCallbackAtFrame(1, 1000, registerTvLuaFunction(function(c)
    c:removeFromParentAndCleanup(true)
    print("drop:at " .. c:getCurrentFrameIndex() .. " on stage " .. tostring(c:getParent() ~= nil))
end))
doomed = nil
collectgarbage()

local body = clip:getChildByTagStr("body")
clip:getEventDispatcher():addEventListenerScript(InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK"), 0,
    function(event)
        say("click simple=" .. tostring(event:getSimpleSpriteTarget() == clip) ..
            " origin=" .. (event:getPOriginTarget() == body and "body" or tostring(event:getPOriginTarget())))
    end, 0)

local frames = 0
Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 80 then
        say("stopped playing=" .. tostring(clip:isPlaying()) .. " at " .. clip:getCurrentFrameIndex())
        os.exit(7)
    end
end, 0, false)
