-- An endless card carousel: four 300-point cards (tags 0 .. 3) in a
-- 300 x 200 card flow view at design (200, 140). Every page change prints
-- "selected:TAG" for the card at the view's left edge; after the last card
-- the first one comes round again.
-- Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local scene = Scene:create()
local flow = TvCardFlowView:create(Size(300, 200), nil)
flow:setPosition(200, 140)
flow:setDirection(0)
flow:setFixedElementSize(Size(300, 200))
for i = 0, 3 do
    local card = TvBaseNode:create()
    card:setContentSize(Size(300, 200))
    card:setTag(i)
    flow:insertElement(card, 0)
end
local changed = InitStaticInt:getEventTypeFromStr("SCROLLVIEW_DID_PAGE_CHANGED")
flow:getEventDispatcher():addEventListenerScript(changed, 0, function(event)
    local card = flow:getCurrentSelectedCell()
    print("selected:" .. (card and card:getTag() or "none"))
end, 0)
scene:addChild(flow)
scene:addChild(TvTouchDelegate:instance(), 1000)
scene:addChild(TvMutiTouchDelegate:instance(), 999)
Director:getInstance():runWithScene(scene)
