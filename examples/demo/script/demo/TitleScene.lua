-- A small title scene: a coloured backdrop, a spinning square, a label and
-- a counter driven by the script scheduler.
local TitleScene = {}

function TitleScene.create()
    local director = Director:getInstance()
    local size = director:getWinSize()
    local scene = Scene:create()

    local backdrop = LayerColor:create(Color4B(24, 40, 72, 255))
    scene:addChild(backdrop)

    local panel = LayerColor:create(Color4B(230, 180, 40, 255), 160, 160)
    panel:ignoreAnchorPointForPosition(false)
    panel:setAnchorPoint(Point(0.5, 0.5))
    panel:setPosition(Point(size.width / 2, size.height / 2))
    panel:runAction(RepeatForever:create(RotateBy:create(4, 360)))
    scene:addChild(panel)

    local title = LabelTTF:create("corvel demo", "DejaVu Sans", 40)
    title:setPosition(Point(size.width / 2, size.height - 60))
    scene:addChild(title)

    local counter = LabelTTF:create("frames: 0", "DejaVu Sans", 24)
    counter:setPosition(Point(size.width / 2, 60))
    scene:addChild(counter)

    local ticks = 0
    director:getScheduler():scheduleScriptFunc(function(dt)
        ticks = ticks + 1
        counter:setString("ticks: " .. ticks)
    end, 0.5, false)

    return scene
end

return TitleScene
