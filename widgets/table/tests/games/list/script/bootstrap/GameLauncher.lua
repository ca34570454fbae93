-- A script table of 50 rows, 40 points high, in a 300 x 200 view at
-- design (200, 140); the rows are "RowCell" clips of the library in
-- asset/lib (written by the test). It prints "selected:N top:T" for every
-- row tapped (T: the first visible row then) and "dragged" when a drag ends.
-- Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local index = AppInformation:getInstance():getRealFileName("asset/lib/symbols.plist")
local dir = string.gsub(index, "symbols%.plist$", "")
TvMovieClipInfoLib.animFileUrlPreStr = dir
LoadInfoLib:loadInfoLib(dir .. "symbols.plist", dir .. "textures.plist")

local rows = {}
function rows:count(table) return 50 end
function rows:size(table, i) return Size(300, 40) end
function rows:cell(table, i)
    local cell = table:dequeueCell("row")
    if not cell then
        cell = TvMovieClipFactory:getTableViewCellByName("RowCell")
        cell:setCellID("row")
    end
    cell:setContentSize(Size(300, 40))
    return cell
end

local scene = Scene:create()
local list = TvLuaTableView:create(Size(300, 200))
list:setPosition(200, 140)
list:setNumberOfCellsCallback(rows, rows.count)
list:setCellSizeCallback(rows.size, rows)
list:setTableCellCallback(rows, rows.cell)
list:reloadData()
local selected = InitStaticInt:getEventTypeFromStr("TABLEVIEW_DID_SELECTED")
list:getEventDispatcher():addEventListenerScript(selected, 0, function(event)
    print("selected:" .. event.value .. " top:" .. list:getFirstVisibleCellIndex())
end, 0)
local ended = InitStaticInt:getEventTypeFromStr("SCROLLVIEW_DID_END_DRAGGING")
list:getEventDispatcher():addEventListenerScript(ended, 0, function(event)
    if list:isTouchMoved() then print("dragged") end
end, 0)
scene:addChild(list)
scene:addChild(TvTouchDelegate:instance(), 1000)
scene:addChild(TvMutiTouchDelegate:instance(), 999)
Director:getInstance():runWithScene(scene)
