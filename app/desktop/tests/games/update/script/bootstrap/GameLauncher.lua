-- Updates the game's resources with app.downloadFile. The request comes
-- from UPDATE_REQUEST; UPDATE_HANDLER is "all" (take every report, exit
-- with 0 after percent 200, else 3) or "once" (return 1 on the first
-- report, then count what still arrives until UPDATE_DONE_FILE exists).
local request = os.getenv("UPDATE_REQUEST")
local mode = os.getenv("UPDATE_HANDLER") or "all"
local reports = 0

app.downloadFile(request, function(text, code)
    reports = reports + 1
    print("report " .. code .. " " .. text)
    if mode == "once" then return 1 end
    local percent = tonumber(string.match(text, '"percent":(%d+)'))
    if code == DOWNLOAD_RETRY_DISPATCHER or code == DOWNLOAD_RETRY_DOWNLOADER then
        return 0  -- a notice: the download carries on
    elseif code ~= DOWNLOAD_NO_ERROR then
        print("failed " .. code)
        os.exit(3)
    elseif percent == 200 then
        print("updated")
        os.exit(0)
    end
    return 0
end)

if mode == "once" then
    local doneFile = os.getenv("UPDATE_DONE_FILE")
    local after = 0
    Director:getInstance():getScheduler():scheduleScriptFunc(function()
        local f = io.open(doneFile, "r")
        if f then
            f:close()
            after = after + 1
            -- A few more frames for reports still queued.
            if after == 30 then
                print("reports " .. reports)
                os.exit(0)
            end
        end
    end, 0, false)
end
