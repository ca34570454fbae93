-- A paged scroll view: four 300-point pages in a 300 x 200 view at design
-- (200, 140), snapping a page at a time (scroll style 1). It prints
-- "page:X" with the content offset whenever a snap ends and
-- "tap" when a release did not drag.
-- Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local scene = Scene:create()
local view = TvScrollView:create(Size(300, 200), nil)
view:setPosition(200, 140)
view:setDirection(0)
view:setScrollStyle(1)
view:setContentSize(Size(1200, 200))
for i = 0, 3 do
    local page = TvBaseNode:create()
    page:setContentSize(Size(300, 200))
    page:setPosition(i * 300, 0)
    view:addChild(page)
end
local changed = InitStaticInt:getEventTypeFromStr("SCROLLVIEW_DID_PAGE_CHANGED")
view:getEventDispatcher():addEventListenerScript(changed, 0, function(event)
    print("page:" .. math.floor(view:getContentOffset().x + 0.5))
end, 0)
local ended = InitStaticInt:getEventTypeFromStr("SCROLLVIEW_DID_END_DRAGGING")
view:getEventDispatcher():addEventListenerScript(ended, 0, function(event)
    if not view:isTouchMoved() then print("tap") end
end, 0)
scene:addChild(view)
scene:addChild(TvTouchDelegate:instance(), 1000)
scene:addChild(TvMutiTouchDelegate:instance(), 999)
Director:getInstance():runWithScene(scene)
