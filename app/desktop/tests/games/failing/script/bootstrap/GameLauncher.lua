-- Raises on the third scheduler tick.
local ticks = 0
Director:getInstance():getScheduler():scheduleScriptFunc(function()
    ticks = ticks + 1
    print("tick " .. ticks)
    if ticks == 3 then error("boom on tick three") end
end, 0, false)
