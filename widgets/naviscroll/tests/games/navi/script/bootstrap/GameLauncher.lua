-- A navigation strip of five 100-point tabs (a 300 x 40 table at design
-- (200, 340)) over five 200-point pages (a 200 x 200 table at design
-- (200, 140)), kept in step by a TvNaviScrollViewController. The rows are
-- "RowCell" clips of the library in asset/lib (written by the test). It
-- prints "content:N" and "navi:N" whenever the first visible row of a
-- table changes.
-- Design size 720x480 (the runner's default frame).
require 'bootstrap.TvBridge'

local index = AppInformation:getInstance():getRealFileName("asset/lib/symbols.plist")
local dir = string.gsub(index, "symbols%.plist$", "")
TvMovieClipInfoLib.animFileUrlPreStr = dir
LoadInfoLib:loadInfoLib(dir .. "symbols.plist", dir .. "textures.plist")

local function source(size)
    local s = {}
    function s:count(table) return 5 end
    function s:size(table, i) return size end
    function s:cell(table, i)
        local cell = table:dequeueCell("1") or TvMovieClipFactory:getTableViewCellByName("RowCell")
        cell:setContentSize(size)
        return cell
    end
    return s
end

local function table(viewSize, cellSize, direction, style)
    local t = TvLuaTableView:create(viewSize)
    local s = source(cellSize)
    t:setNumberOfCellsCallback(s, s.count)
    t:setCellSizeCallback(s, s.size)
    t:setTableCellCallback(s, s.cell)
    t:setDirection(direction)
    t:setScrollStyle(style)
    t:reloadData()
    return t, s
end

local navi, naviRows = table(Size(300, 40), Size(100, 40), 0, 0)
local content, contentRows = table(Size(200, 200), Size(200, 200), 1, 1)
-- Plain objects live while someone holds them: the game keeps this one.
controller = TvNaviScrollViewController:create(navi, content)
controller:retain()
local main = controller:getMainView()
main:setPosition(200, 140)

local scrolled = InitStaticInt:getEventTypeFromStr("SCROLLVIEW_DID_SCROLL")
for name, t in pairs({ navi = navi, content = content }) do
    local last = t:getFirstVisibleCellIndex()
    t:getEventDispatcher():addEventListenerScript(scrolled, 0, function(event)
        local now = t:getFirstVisibleCellIndex()
        if now ~= last then
            last = now
            print(name .. ":" .. now)
        end
    end, 0)
end

local scene = Scene:create()
scene:addChild(main)
scene:addChild(TvTouchDelegate:instance(), 1000)
scene:addChild(TvMutiTouchDelegate:instance(), 999)
Director:getInstance():runWithScene(scene)
