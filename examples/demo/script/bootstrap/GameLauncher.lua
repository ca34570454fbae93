-- The demo game's first script: loads the bridge, then the title scene.
require 'bootstrap.TvBridge'

local director = Director:getInstance()
local scene = require('demo.TitleScene').create()
if director:getRunningScene() then
    director:replaceScene(scene)
else
    director:runWithScene(scene)
end
