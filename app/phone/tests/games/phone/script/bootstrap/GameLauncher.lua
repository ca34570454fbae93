-- The phone start test's game: a green screen with a touchable red box in
-- its lower left quarter. What it sees goes into the global `phone`, which
-- the test reads.
require 'bootstrap.TvBridge'

phone = { ran = true, classes = {}, heard = {} }
for _, name in ipairs({ "Node", "Sprite", "Scene", "Director", "LayerColor", "TvBaseNode", "TvTouchDelegate",
                        "TvBaseEventDispatcher", "InitStaticInt", "AppInformation", "PlatformTool" }) do
    if _G[name] ~= nil then table.insert(phone.classes, name) end
end

local function listen(dispatcher, label, names)
    for _, name in ipairs(names) do
        local short = name:gsub("^TOUCH_EVENT_", ""):gsub("^EVT_APPLICATION_", "")
        dispatcher:addEventListenerScript(InitStaticInt:getEventTypeFromStr(name), 0, function()
            table.insert(phone.heard, label .. ":" .. short)
        end, 0)
    end
end

local size = Director:getInstance():getWinSize()
local scene = Scene:create()
scene:addChild(LayerColor:create(Color4B(0, 200, 0, 255)))
local box = TvBaseNode:create()
box:setContentSize(size.width / 2, size.height / 2)
box:addChild(LayerColor:create(Color4B(200, 0, 0, 255), size.width / 2, size.height / 2))
scene:addChild(box)
listen(box:getEventDispatcher(), "box", { "TOUCH_EVENT_DOWN", "TOUCH_EVENT_CLICK" })
scene:addChild(TvTouchDelegate:instance(), 1000)
listen(TvBaseEventDispatcher:eventContextDispatcher(), "app",
       { "EVT_APPLICATION_ENTER_BACKGROUND", "EVT_APPLICATION_ENTER_FOREGROUND" })
Director:getInstance():runWithScene(scene)
