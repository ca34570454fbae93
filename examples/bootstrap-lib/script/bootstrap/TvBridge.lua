-- TvBridge: the script side of the native call bridge.
--
-- Native code never holds a Lua value. When a script hands a function or an
-- object to a native operation, the binding asks the functions below for an
-- integer reference; later the native side calls back through the fixed
-- globals defined here (commonFuncCallForTolua and friends) with those
-- integers, and releases them when it is done.
--
-- Copy this file to the game's script/bootstrap/ folder and require it
-- first in bootstrap/GameLauncher.lua (require 'bootstrap.TvBridge'). It
-- defines the bridge's globals and returns a table of helpers:
--   local TvBridge = require 'bootstrap.TvBridge'
--   TvBridge.setFullPath(key, path)  -- answers tvGetRealFullPathByKeyName
--   TvBridge.addEnterBackgroundListener(fn), TvBridge.addBecomeActiveListener(fn)
--
-- References:
--   * function references are 1, 2, ... (1000 is never handed out);
--   * target references are 1001, 1002, ...; 1000 means "no target" (the
--     script passed a number instead of an object) and the function is then
--     called without a self argument;
--   * registering the same function (or object) again returns the same
--     reference and counts one more hold; each unregister drops one hold,
--     and the value is forgotten when none is left;
--   * event references are 1, 2, ..., one per registered event table.
--
-- Results: a callback that returns nothing counts as success (0 is handed
-- back). Callbacks whose result native code uses (cell counts, cell sizes,
-- cells, view port points, number texts) must return that value.

local TvBridge = {}

local NO_TARGET = 1000

local fullPaths = {}
local fullPathResolver = nil
local backgroundListeners, activeListeners = {}, {}

local events = {}
local lastEventId = 0
local eventCount = 0

-- A counted registry: the same value keeps its id, each hold is dropped
-- once, and a value is forgotten when its last hold goes. Ids start after
-- `last` and never take NO_TARGET.
local function newRegistry(last)
    local values, ids, holds = {}, {}, {}
    local registry = { values = values }
    function registry.hold(value)
        local id = ids[value]
        if id then
            holds[id] = holds[id] + 1
            return id
        end
        last = last + 1
        if last == NO_TARGET then last = last + 1 end
        values[last], ids[value], holds[last] = value, last, 1
        return last
    end
    -- Returns the holds left (0 once the value is forgotten or unknown).
    function registry.drop(id)
        local held = holds[id]
        if not held then return 0 end
        if held > 1 then
            holds[id] = held - 1
            return held - 1
        end
        ids[values[id]] = nil
        values[id], holds[id] = nil, nil
        return 0
    end
    return registry
end

local functionRegistry = newRegistry(0)
local targetRegistry = newRegistry(NO_TARGET)
local functions, targets = functionRegistry.values, targetRegistry.values

-- ---- Registry ---------------------------------------------------------------

function registerTvLuaFunction(fn)
    if type(fn) ~= "function" then
        error("registerTvLuaFunction: a function is expected, got " .. type(fn), 2)
    end
    return functionRegistry.hold(fn)
end

function unRegisterTvLuaFunction(id) return functionRegistry.drop(id) end

function registerTvLuaFunctionTarget(target)
    if target == nil or type(target) == "number" then return NO_TARGET end
    return targetRegistry.hold(target)
end

function unRegisterTvLuaFunctionTarget(id) return targetRegistry.drop(id) end

-- nil is "no event" (0): nothing to keep, nothing to release later.
function registerTvLuaEvent(event)
    if event == nil then return 0 end
    lastEventId = lastEventId + 1
    events[lastEventId] = event
    eventCount = eventCount + 1
    return lastEventId
end

function unRegisterTvLuaEvent(id)
    if events[id] == nil then return 0 end
    events[id] = nil
    eventCount = eventCount - 1
    return 1
end

-- ---- Calls from native code ------------------------------------------------------

-- The function and target of a pair; raises for references that were
-- released (a native object kept calling after it gave them back).
local function resolve(targetId, funcId, caller)
    local fn = functions[funcId]
    if fn == nil then
        error(caller .. ": function reference " .. tostring(funcId) .. " is not registered", 2)
    end
    if targetId == NO_TARGET then return fn, false, nil end
    local target = targets[targetId]
    if target == nil then
        error(caller .. ": target reference " .. tostring(targetId) .. " is not registered", 2)
    end
    return fn, true, target
end

-- Every framework callback comes through here: the look-ups are inline,
-- resolve only runs to raise for a released reference.
function commonFuncCallForTolua(targetId, funcId, ...)
    local fn = functions[funcId]
    local result
    if targetId == NO_TARGET then
        if fn == nil then resolve(targetId, funcId, "commonFuncCallForTolua") end
        result = fn(...)
    else
        local target = targets[targetId]
        if fn == nil or target == nil then resolve(targetId, funcId, "commonFuncCallForTolua") end
        result = fn(target, ...)
    end
    if result == nil then return 0 end
    return result
end

-- Must return the text for the number.
function tvNumToStrConvertFunc(targetId, funcId, number)
    local fn, hasTarget, target = resolve(targetId, funcId, "tvNumToStrConvertFunc")
    if hasTarget then return fn(target, number) end
    return fn(number)
end

-- The native event object (typed as its class).
function dispatchTvLuaFunctionTvEvent(targetId, funcId, event)
    local fn, hasTarget, target = resolve(targetId, funcId, "dispatchTvLuaFunctionTvEvent")
    local result
    if hasTarget then
        result = fn(target, event)
    else
        result = fn(event)
    end
    if result == nil then return 0 end
    return result
end

-- The script's own event table, by its reference.
function dispatchTvLuaFunctionLuaEvent(targetId, funcId, eventId)
    local fn, hasTarget, target = resolve(targetId, funcId, "dispatchTvLuaFunctionLuaEvent")
    local event = events[eventId]
    local result
    if hasTarget then
        result = fn(target, event)
    else
        result = fn(event)
    end
    if result == nil then return 0 end
    return result
end

-- A path for a key, or nil when the key is unknown.
function tvGetRealFullPathByKeyName(key)
    local path = fullPaths[key]
    if path == nil and fullPathResolver then path = fullPathResolver(key) end
    return path
end

local function callListeners(list)
    -- A copy: listeners may remove themselves.
    local copy = {}
    for i, fn in ipairs(list) do copy[i] = fn end
    for _, fn in ipairs(copy) do fn() end
end

function calledWhenApplicationDidEnterBackground()
    callListeners(backgroundListeners)
end

function calledWhenApplicationDidBecomeActive()
    callListeners(activeListeners)
end

-- ---- Helpers for the game --------------------------------------------------------

TvBridge.NO_TARGET = NO_TARGET

function TvBridge.setFullPath(key, path) fullPaths[key] = path end
function TvBridge.setFullPathResolver(fn) fullPathResolver = fn end

local function removeFrom(list, fn)
    for i = #list, 1, -1 do
        if list[i] == fn then table.remove(list, i) end
    end
end

function TvBridge.addEnterBackgroundListener(fn) backgroundListeners[#backgroundListeners + 1] = fn end
function TvBridge.removeEnterBackgroundListener(fn) removeFrom(backgroundListeners, fn) end
function TvBridge.addBecomeActiveListener(fn) activeListeners[#activeListeners + 1] = fn end
function TvBridge.removeBecomeActiveListener(fn) removeFrom(activeListeners, fn) end

function TvBridge.functionOf(id) return functions[id] end
function TvBridge.targetOf(id) return targets[id] end
function TvBridge.eventOf(id) return events[id] end

-- How many references are held (for leak checks in tests and debug panels).
function TvBridge.counts()
    local f, t = 0, 0
    for _ in pairs(functions) do f = f + 1 end
    for _ in pairs(targets) do t = t + 1 end
    return { functions = f, targets = t, events = eventCount }
end

return TvBridge
