-- Calls every bound name of the movie clip libraries, the factory, the
-- texture groups and the asynchronous loader, printing "mc:" lines the test
-- reads; exits with 7 when every check held.
local failures = 0
local function check(name, ok, detail)
    if ok then
        print("mc:ok " .. name)
    else
        failures = failures + 1
        print("mc:FAIL " .. name .. " " .. tostring(detail))
    end
end

-- Index prefixes as class variables.
TvMovieClipInfoLib.animFileUrlPreStr = "asset/anim/"
TvMovieClipInfoLib.animFileExtensionStr = ""
TvTextureInfoLib.textureFileUrlPreStr = "asset/sheets/"
TvTextureInfoLib.textureFileExtensionStr = ".plist"
check("animFileUrlPreStr", TvMovieClipInfoLib.animFileUrlPreStr == "asset/anim/")
check("textureFileExtensionStr", TvTextureInfoLib.textureFileExtensionStr == ".plist")

-- Small keys, indexes, pixel formats.
LoadInfoLib:loadInfoLib("asset/anim/symbols.plist", "asset/textures.plist", "asset/formats.json", "asset/smallkeys.json")
check("getKeyBySmallKey", TvMovieClipInfoLib:getKeyBySmallKey("libName") == "1", TvMovieClipInfoLib:getKeyBySmallKey("libName"))
check("loadJsonsmallConfig", TvMovieClipInfoLib:loadJsonsmallConfig("asset/smallkeys.json"))
local rule = TvTexturePixelFormatRule:instance()
check("getIsUseHDResource", rule:getIsUseHDResource() == false)
check("acceptOneFileJSON", rule:acceptOneFileJSON("asset/formats.json"))
rule:setTextureQualitySetting("low")
check("getTextureQualitySetting", rule:getTextureQualitySetting() == "low")
local hasRule, format = rule:getTexturePixelFormatRuleByTextureName("asset/sheets/ui.png", 0)
check("getTexturePixelFormatRuleByTextureName", hasRule == true and format == 2, tostring(hasRule) .. " " .. tostring(format))
rule:setTextureRealPath("ui.png", "asset/sheets/ui.png")
rule:setTextureQualitySetting("high")
rule:clearInfo()

-- Symbols: the binary file first, then the JSON one.
local lib = TvMovieClipInfoLib:instance()
TvMovieClipInfoLib:setIsUseBinary(true)
TvMovieClipInfoLib:setStokenOffset(1.5)
check("getStokenOffset", TvMovieClipInfoLib:getStokenOffset() == 1.5)
TvMovieClipInfoLib:setStokenOffset(0)
check("isSymbolInfoExist before", not lib:isSymbolInfoExist("hero"))
local hero = lib:getOneSymbolInfo("hero")
check("getOneSymbolInfo", hero ~= nil)
check("getOneSymbolInfo unknown", lib:getOneSymbolInfo("nobody") == nil)
check("getOneSymbolInfo by id", lib:getOneSymbolInfo(1) == nil)
check("isSymbolInfoExist", lib:isSymbolInfoExist("hero"))
lib:clearInfo()
check("clearInfo", not lib:isSymbolInfoExist("hero"))
TvMovieClipInfoLib:setIsUseBinary(false)
check("loadOneAnimXmlFile json", lib:loadOneAnimXmlFile("asset/anim/small"))
check("small-key symbol", lib:isSymbolInfoExist("tiny"))
TvMovieClipInfoLib:setIsUseBinary(true)

-- Texture index.
local textures = TvTextureInfoLib:instance()
local ok, sheet = textures:getTextureListNameByFrameName("red.png", "")
check("getTextureListNameByFrameName", ok == true and sheet == "asset/sheets/ui.plist", tostring(ok) .. " " .. tostring(sheet))
check("haveFrame", textures:haveFrame("blue.png") and not textures:haveFrame("green.png"))
check("checkExistByName frame", TvMovieClipFactory:checkExistByName("red.png"))
check("checkExistByName symbol", TvMovieClipFactory:checkExistByName("hero"))
check("checkExistByName unknown", not TvMovieClipFactory:checkExistByName("nothing"))

-- Factory bitmaps.
local function size(node) return node:getContentSize().width end
check("getBitmapByName", size(TvMovieClipFactory:getBitmapByName("red.png")) == 8)
check("getBitmapByName priority", size(TvMovieClipFactory:getBitmapByName("red.png", 4)) == 8)
check("getBitmapByName priority unused", size(TvMovieClipFactory:getBitmapByName("blue.png", 4, false)) == 8)
check("getBitmapByName bool", size(TvMovieClipFactory:getBitmapByName("blue.png", true)) == 8)
check("getBitmapDisplayByName", size(TvMovieClipFactory:getBitmapDisplayByName("red.png")) == 8)
check("getBimapDisplayByName", size(TvMovieClipFactory:getBimapDisplayByName("red.png")) == 8)
check("placeholder", size(TvMovieClipFactory:getBitmapByName("green.png")) == 4)
check("getBitmapByNameForScale9Sprite", TvMovieClipFactory:getBitmapByNameForScale9Sprite("red.png") ~= nil)
check("getParticleByName", TvMovieClipFactory:getParticleByName("spark") ~= nil)
check("getParticleByName missing", TvMovieClipFactory:getParticleByName("nothing") == nil)
TvMovieClipFactory.texturePriority = -1
check("texturePriority", TvMovieClipFactory.texturePriority == -1)

-- Texture groups.
local groups = TvTextureCacheInfo:instance()
groups:setTexturePriority("some/sheet.plist", "some/sheet.png", 9)
groups:removeTexturesByPriority(4)

-- The indexes again, in their other forms.
check("acceptOneFileDict", textures:acceptOneFileDict("asset/textures.plist"))
check("acceptOneFileDictAutoChoseParse", textures:acceptOneFileDictAutoChoseParse("asset/textures.plist"))
LoadInfoLib:loadInfoLib("asset/anim/symbols.plist", "asset/textures.plist")
LoadInfoLib:loadInfoLib("asset/anim/symbols.plist", "asset/textures.plist", true)

-- The asynchronous loader fills a sprite for a sheet not loaded yet.
SpriteFrameCache:getInstance():removeSpriteFrames()
local loader = TvAsyncSpriteLoader:instance()
loader:pauseLoader()
loader:resumeLoader()
local waiting = loader:getBitmapByName("blue.png")
waiting:retain()
check("async placeholder empty", waiting:getTexture() == nil)

local frames = 0
Director:getInstance():getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if waiting:getTexture() ~= nil or frames > 200 then
        check("async sheet arrived", waiting:getTexture() ~= nil, frames)
        waiting:release()
        textures:clearInfo()
        LoadInfoLib:clearInfoLib()
        check("clearInfoLib", not textures:haveFrame("red.png"))
        print("mc:done failures=" .. failures)
        os.exit(failures == 0 and 7 or 1)
    end
end, 0, false)
