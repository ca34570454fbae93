-- Text entry through the runner (720x480 frame = design size): a name box,
-- a password box and an input text node. What the player enters shows up
-- as printed lines "name:...", "pass:... mask:...", "insert:..." and the
-- name box's keyboard events as "kb:EVENT=value".
require 'bootstrap.TvBridge'

local function at(node, x, y)
    node:setAnchorPoint(ccp(0, 0))
    node:setPosition(ccp(x, y))
    return node
end

local scene = Scene:create()
local name = at(TvEditBox:create(CCSizeMake(300, 40)), 50, 300)
name:setPlaceHolder('nickname')
local pass = at(TvEditBox:create(CCSizeMake(300, 40)), 50, 200)
pass:setInputFlag(0)
local field = at(TvInputTextNode:node('type here', CCSizeMake(300, 40), TvAlignLeft, 'DejaVu Sans', 20), 50, 100)
scene:addChild(name)
scene:addChild(pass)
scene:addChild(field)

local short = { EDITBOX_KEYBOARD_WILL_SHOW = 'WILL_SHOW', EDITBOX_KEYBOARD_DID_SHOW = 'DID_SHOW',
                EDITBOX_KEYBOARD_WILL_HIDE = 'WILL_HIDE', EDITBOX_KEYBOARD_DID_HIDE = 'DID_HIDE' }
for event, label in pairs(short) do
    name:getEventDispatcher():addEventListenerScript(InitStaticInt:getEventTypeFromStr(event), 0, function(e)
        print('kb:' .. label .. '=' .. e.value)
    end, 0)
end

local fieldEvents = TvObjectEventDispathcerCenter:instance():createOrGetEventDispatcherByNode(field)
fieldEvents:addEventListenerScript(InitStaticInt:getEventTypeFromStr('EVT_INSERT_TEXT'), 0, function()
    local text = field:getStringFromLabel()
    print('insert:' .. text)
    -- Done typing: the field lets the keyboard go.
    if text == 'hllo' then field:setIsInputEnable(false) end
end, 0)

-- What the boxes show, each time it changes.
local last = {}
local function watch(label, text)
    if last[label] ~= text then
        last[label] = text
        print(label .. ':' .. text)
    end
end
Director:getInstance():getScheduler():scheduleScriptFunc(function()
    watch('name', name:getText())
    watch('pass', pass:getText() .. ' mask:' .. pass:getChildren()[1]:getString())
end, 0, false)

scene:addChild(TvTouchDelegate:instance(), 1000)
Director:getInstance():runWithScene(scene)
