-- Three touchable nodes under the single-touch router: R spans the bottom
-- band, A and B sit in it. Every touch event heard is printed as
-- "NODE:EVENT", the lifecycle events on the process-wide dispatcher as
-- "app:EVENT". Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local touchNames = {
    "TOUCH_EVENT_DOWN", "TOUCH_EVENT_UP", "TOUCH_EVENT_UP_ANYWAY", "TOUCH_EVENT_CLICK",
    "TOUCH_EVENT_CLICK_ACCURATE", "TOUCH_EVENT_CLICK_ANYWAY", "TOUCH_EVENT_MOVE",
    "TOUCH_EVENT_MOVE_SENSITIVE", "TOUCH_EVENT_MOVE_ROLL", "TOUCH_EVENT_MOVE_ROLL_OUT",
    "TOUCH_EVENT_MOVE_ROLL_IN",
}

local function listen(dispatcher, label, names)
    for _, name in ipairs(names) do
        local type = InitStaticInt:getEventTypeFromStr(name)
        local short = name:gsub("^TOUCH_EVENT_", ""):gsub("^EVT_APPLICATION_", "")
        dispatcher:addEventListenerScript(type, 0, function(event)
            print(label .. ":" .. short)
        end, 0)
    end
end

local function box(label, parent, x, y, w, h)
    local node = TvBaseNode:create()
    node:setPosition(x, y)
    node:setContentSize(w, h)
    parent:addChild(node)
    listen(node:getEventDispatcher(), label, touchNames)
    return node
end

local scene = Scene:create()
local r = box("R", scene, 0, 0, 720, 200)
box("A", r, 0, 0, 300, 200)
box("B", r, 400, 0, 300, 200)
scene:addChild(TvTouchDelegate:instance(), 1000)
listen(TvBaseEventDispatcher:eventContextDispatcher(), "app",
       {"EVT_APPLICATION_ENTER_BACKGROUND", "EVT_APPLICATION_ENTER_FOREGROUND"})
Director:getInstance():runWithScene(scene)
