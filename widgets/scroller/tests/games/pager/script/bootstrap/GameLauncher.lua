-- A horizontal pager of ten 300-point pages in a 300 x 200 view at
-- design (200, 140), filled by a script request callback. It prints
-- "request:N" for every page asked for, "hidden:N" for every page that
-- leaves the shown window and "page:N" when the page index changes.
-- Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local pages = {}

function pages:request(index, scroller)
    print("request:" .. index)
    local page = TvBaseNode:create()
    page:setContentSize(Size(300, 200))
    scroller:insertElement(page, index, true)
end

function pages:hidden(index, scroller)
    print("hidden:" .. index)
end

local scene = Scene:create()
local pager = TvHorPageScroller:create(0, 10)
pager:setPosition(200, 140)
pager:setVisibleRect(Rect(0, 0, 300, 200), 0, 0, 1)
pager:setLuaRequestElementCallback(pages, pages.request)
pager:setLuaElementInVisibleNotifyCallback(pages.hidden, pages)
local changed = InitStaticInt:getEventTypeFromStr("EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE")
pager:getEventDispatcher():addEventListenerScript(changed, 0, function(event)
    print("page:" .. event.value)
end, 0)
scene:addChild(pager)
scene:addChild(TvTouchDelegate:instance(), 1000)
scene:addChild(TvMutiTouchDelegate:instance(), 999)
Director:getInstance():runWithScene(scene)
pager:refresh(true)
