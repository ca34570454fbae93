-- A 480 x 320 view port at design (120, 80) onto a 1920 x 1280 map,
-- zoomed with two fingers between scales 1 and 2. Every scale change is
-- printed as "scale:S" (two decimals), and the map's position as
-- "map:X,Y" when the last finger leaves. Design size 720x480.
require 'bootstrap.TvBridge'

local scene = Scene:create()
local map = TvBaseNode:create()
map:setContentSize(Size(1920, 1280))
local port = TvViewPortWithTween:create(Rect(0, 0, 480, 320), map)
port:setPosition(120, 80)
port:setMaxAndMinScale(2, 1)
port:setTouchMoveEnable(true)

local watcher = {}
function watcher:scaled()
    print(string.format("scale:%.2f", port:getChildScale()))
end
port:setScaleLuaCallBack(watcher.scaled, watcher, watcher)

local up = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_UP_ANYWAY")
port:getEventDispatcher():addEventListenerScript(up, 0, function(event)
    local p = map:getPosition()
    print(string.format("map:%d,%d", p.x, p.y))
end, 0)

scene:addChild(port)
scene:addChild(TvTouchDelegate:instance(), 1000)
scene:addChild(TvMutiTouchDelegate:instance(), 999)
Director:getInstance():runWithScene(scene)
