-- A row of three coloured cards. A click on a card toggles its grey look
-- and fades it in from half alpha.
local Cards = {}

local COLOURS = {"red", "green", "blue"}
local CARD = 180

local function createCard(name, x, y)
    local card = TvBaseNode:create()
    card:setContentSize(Size(CARD, CARD))
    card:setPosition(Point(x, y))

    -- Assets are named from the tree's root in both development and release.
    local face = Sprite:create(AppInformation:getInstance():getRealFileName("asset/demo/card-" .. name .. ".png"))
    face:setAnchorPoint(Point(0, 0))
    face:setScale(CARD / face:getContentSize().width)
    card:addChild(face)

    local grey = false
    local click = InitStaticInt:getEventTypeFromStr("TOUCH_EVENT_CLICK")
    card:getEventDispatcher():addEventListenerScript(click, 0, function()
        grey = not grey
        card:setIsGrey(grey)
        card:setAlpha(0.5)
        card:runAction(TvAlphaTo:create(0.3, 1))
        print("demo: " .. name .. (grey and " grey" or " colour"))
    end, 0)
    return card
end

function Cards.createRow(size)
    local row = Node:create()
    local gap = (size.width - 3 * CARD) / 4
    for i, name in ipairs(COLOURS) do
        row:addChild(createCard(name, gap + (i - 1) * (CARD + gap), (size.height - CARD) / 2))
    end
    return row
end

return Cards
