-- A red backdrop with a green square in the lower left quarter, and a frame
-- counter printed when the scene's update runs.
local director = Director:getInstance()
local size = director:getWinSize()
local scene = Scene:create()
scene:addChild(LayerColor:create(Color4B(255, 0, 0, 255)))
local square = LayerColor:create(Color4B(0, 255, 0, 255), size.width / 2, size.height / 2)
scene:addChild(square)
director:runWithScene(scene)
local frames = 0
director:getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    print("frame " .. frames)
end, 0, false)
