-- Loads a module from a dotted folder name and an asset, prints what it
-- found, then ends the process with a code the test checks.
local Dialog = require 'ui.main.Dialog'
print("dialog:" .. Dialog.title())
local path = AppInformation:getInstance():getRealFileName("asset/text/greeting.txt")
local data = FileUtils:getInstance():getStringFromFile(path)
print("asset:" .. tostring(data))
os.exit(7)
