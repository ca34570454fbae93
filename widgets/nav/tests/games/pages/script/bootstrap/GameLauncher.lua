-- A stack view of three pages turned by a "next" box, and a row slider of
-- four items dragged by the finger. Prints "shown:N" after every turn and
-- "row:X" (the row's offset) when the finger leaves the row.
-- Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local function box(w, h)
    local node = TvBaseNode:create()
    node:setContentSize(Size(w, h))
    return node
end

local scene = Scene:create()

local container = Node:create()
container:setPosition(0, 240)
scene:addChild(container)
-- A stack view is no node: the script that makes it keeps it.
local stack = TvStackView:node(container, { box(300, 200), box(300, 200), box(300, 200) }, 0)
stack:retain()
stack:refreshContainer()

local click = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK")
local nextButton = box(100, 100)
nextButton:setPosition(600, 360)
nextButton:getEventDispatcher():addEventListenerScript(click, 0, function(event)
    stack:setCurrentShowIndex((stack:getCurrentShowIndex() + 1) % 3)
    print("shown:" .. stack:getCurrentShowIndex())
end, 0)
scene:addChild(nextButton)

local row = TvRowSlider:node({ box(100, 80), box(100, 80), box(100, 80), box(100, 80) },
                             Rect(0, 0, 300, 100), true, 10, 0, 10, Size(300, 100))
row:setPosition(0, 0)
local up = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_UP_ANYWAY")
row:getEventDispatcher():addEventListenerScript(up, 0, function(event)
    print("row:" .. row:getRowContainer():getPositionX())
end, 0)
scene:addChild(row)

scene:addChild(TvTouchDelegate:instance(), 1000)
Director:getInstance():runWithScene(scene)
