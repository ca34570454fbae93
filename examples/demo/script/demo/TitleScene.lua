-- The title scene: three cards that turn grey when tapped (and back when
-- tapped again), a spinning badge, a title and a tick counter. Lifecycle
-- events from the shell are printed.
local Cards = require 'demo.Cards'

local TitleScene = {}

local function event(name) return InitStaticInt:getEventTypeFromStr(name) end

function TitleScene.create()
    local director = Director:getInstance()
    local size = director:getWinSize()
    local scene = Scene:create()

    scene:addChild(LayerColor:create(Color4B(24, 40, 72, 255)))

    local title = LabelTTF:create("corvel demo", "DejaVu Sans", 40)
    title:setPosition(Point(size.width / 2, size.height - 50))
    scene:addChild(title)

    local badge = LayerColor:create(Color4B(230, 180, 40, 255), 48, 48)
    badge:ignoreAnchorPointForPosition(false)
    badge:setAnchorPoint(Point(0.5, 0.5))
    badge:setPosition(Point(size.width - 50, size.height - 50))
    badge:runAction(RepeatForever:create(RotateBy:create(4, 360)))
    scene:addChild(badge)

    local row = Cards.createRow(size)
    scene:addChild(row)

    local counter = LabelTTF:create("ticks: 0", "DejaVu Sans", 24)
    counter:setPosition(Point(size.width / 2, 60))
    scene:addChild(counter)
    local ticks = 0
    director:getScheduler():scheduleScriptFunc(function()
        ticks = ticks + 1
        counter:setString("ticks: " .. ticks)
    end, 0.5, false)

    -- Touches reach the cards through the single-touch router.
    scene:addChild(TvTouchDelegate:instance(), 1000)

    local app = TvBaseEventDispatcher:eventContextDispatcher()
    app:addEventListenerScript(event("EVT_APPLICATION_ENTER_BACKGROUND"), 0, function()
        print("demo: background")
    end, 0)
    app:addEventListenerScript(event("EVT_APPLICATION_ENTER_FOREGROUND"), 0, function()
        print("demo: foreground")
    end, 0)
    return scene
end

return TitleScene
