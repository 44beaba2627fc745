#include "packages/luabind/detail/SupportScript.h"

namespace luabind::detail {

// Sections: [events] frame events, [routines] coroutine.start/wait/step/stop, [classes] metamethods of
// bound classes and the class helper, [internals] what the C++ side takes.
const char* const kSupportScript = R"lua(
local luabind = {}
_G.luabind = luabind

-- [events] A handler added while the event is raised waits for the next time; one removed is not called.
local Event = {}
Event.__index = Event

function Event.new(name)
    return setmetatable({ name = name, handlers = {}, depth = 0, dirty = false }, Event)
end

-- Adds fn (called as fn(owner, ...) when owner is given, else fn(...)); returns the handle for Remove.
function Event:Add(fn, owner)
    assert(type(fn) == "function", "luabind event handler must be a function")
    local handle = { fn = fn, owner = owner, live = true }
    self.handlers[#self.handlers + 1] = handle
    return handle
end

function Event:Remove(handle)
    if handle == nil or not handle.live then return false end
    handle.live = false
    self.dirty = true
    if self.depth == 0 then self:Compact() end
    return true
end

function Event:Count()
    local n = 0
    for _, h in ipairs(self.handlers) do if h.live then n = n + 1 end end
    return n
end

function Event:Compact()
    local kept = {}
    for _, h in ipairs(self.handlers) do if h.live then kept[#kept + 1] = h end end
    self.handlers = kept
    self.dirty = false
end

local traceback = debug.traceback

-- Every handler runs even when an earlier one fails; the first failure is raised afterwards.
function Event:Dispatch(...)
    local handlers = self.handlers
    local count = #handlers
    local failure
    self.depth = self.depth + 1
    for i = 1, count do
        local h = handlers[i]
        if h.live then
            local ok, err
            if h.owner ~= nil then
                ok, err = xpcall(h.fn, traceback, h.owner, ...)
            else
                ok, err = xpcall(h.fn, traceback, ...)
            end
            if not ok and failure == nil then failure = err end
        end
    end
    self.depth = self.depth - 1
    if self.depth == 0 and self.dirty then self:Compact() end
    if failure ~= nil then error(failure, 0) end
end

luabind.Event = Event
luabind.Update = Event.new("Update")
luabind.LateUpdate = Event.new("LateUpdate")
luabind.FixedUpdate = Event.new("FixedUpdate")

-- [routines] Coroutines that wait across frames, advanced by luabind.Update.
local routines = {}   -- coroutine -> { seconds = left, frames = left }
local order = {}      -- coroutines in start order
local create, resume, yield, running, status = coroutine.create, coroutine.resume, coroutine.yield,
    coroutine.running, coroutine.status

local function finish(co)
    routines[co] = nil
    for i = #order, 1, -1 do
        if order[i] == co then table.remove(order, i) break end
    end
end

local function step(co, ...)
    local ok, err = resume(co, ...)
    if not ok then
        finish(co)
        error(traceback(co, tostring(err)), 0)
    end
    if status(co) == "dead" then finish(co) end
end

local function current(what)
    local co = running()
    local wait = co and routines[co]
    if wait == nil then error(what .. " must be called inside a routine started with coroutine.start", 3) end
    return co, wait
end

-- Starts fn(...) as a routine at once; it runs until its first wait. Returns the routine.
function coroutine.start(fn, ...)
    assert(type(fn) == "function", "coroutine.start expects a function")
    local co = create(fn)
    routines[co] = { frames = 1 }
    order[#order + 1] = co
    step(co, ...)
    return co
end

-- Waits `seconds` of scaled frame time.
function coroutine.wait(seconds)
    local _, wait = current("coroutine.wait")
    wait.seconds, wait.frames = tonumber(seconds) or 0, nil
    return yield()
end

-- Waits `frames` frames (1 when omitted): the routine goes on in a later frame's Update.
function coroutine.step(frames)
    local _, wait = current("coroutine.step")
    wait.seconds, wait.frames = nil, math.max(1, tonumber(frames) or 1)
    return yield()
end

-- Stops a routine; it is not resumed again.
function coroutine.stop(co)
    if co ~= nil and routines[co] ~= nil then finish(co) end
end

-- The number of routines that are waiting.
function coroutine.count()
    return #order
end

local function advanceRoutines(deltaTime)
    if #order == 0 then return end
    local due = {}
    for _, co in ipairs({ unpack(order) }) do
        local wait = routines[co]
        if wait ~= nil and status(co) == "suspended" then
            if wait.seconds ~= nil then
                wait.seconds = wait.seconds - deltaTime
                if wait.seconds <= 0 then due[#due + 1] = co end
            else
                wait.frames = (wait.frames or 1) - 1
                if wait.frames <= 0 then due[#due + 1] = co end
            end
        end
    end
    local failure
    for _, co in ipairs(due) do
        if routines[co] ~= nil then
            local wait = routines[co]
            wait.seconds, wait.frames = nil, 1
            local ok, err = pcall(step, co)
            if not ok and failure == nil then failure = err end
        end
    end
    if failure ~= nil then error(failure, 0) end
end

-- [classes] Metamethods of bound classes: methods are found by table look-up, properties through
-- their getter and setter functions.
local rawget, rawset, type, error = rawget, rawset, type, error

local function instanceIndex(methods, getters)
    return function(self, key)
        local m = methods[key]
        if m ~= nil then return m end
        local get = getters[key]
        if get ~= nil then return get(self) end
        return nil
    end
end

local function instanceNewIndex(setters, getters, className)
    return function(self, key, value)
        local set = setters[key]
        if set ~= nil then return set(self, value) end
        if getters[key] ~= nil then
            error("property '" .. tostring(key) .. "' of " .. className .. " is read-only", 2)
        end
        error("cannot set field '" .. tostring(key) .. "' of " .. className, 2)
    end
end

local function staticIndex(getters, base)
    return function(_, key)
        local get = getters[key]
        if get ~= nil then return get() end
        if base ~= nil then return base[key] end
        return nil
    end
end

local function staticNewIndex(setters, getters, className)
    return function(t, key, value)
        local set = setters[key]
        if set ~= nil then return set(value) end
        if getters[key] ~= nil then
            error("property '" .. tostring(key) .. "' of " .. className .. " is read-only", 2)
        end
        rawset(t, key, value)
    end
end

-- A plain Lua class: luabind.class(base) returns a table whose new(...) makes an instance and calls
-- its ctor(...) when it has one.
function luabind.class(base)
    local cls = {}
    cls.__index = cls
    if base ~= nil then setmetatable(cls, { __index = base }) end
    cls.super = base
    function cls.new(...)
        local obj = setmetatable({}, cls)
        if obj.ctor then obj:ctor(...) end
        return obj
    end
    return cls
end

-- [internals]
return {
    instanceIndex = instanceIndex,
    instanceNewIndex = instanceNewIndex,
    staticIndex = staticIndex,
    staticNewIndex = staticNewIndex,
    update = function(deltaTime, unscaledDeltaTime)
        local ok, err = pcall(advanceRoutines, deltaTime)
        luabind.Update:Dispatch(deltaTime, unscaledDeltaTime)
        if not ok then error(err, 0) end
    end,
    lateUpdate = function() luabind.LateUpdate:Dispatch() end,
    fixedUpdate = function(fixedDeltaTime) luabind.FixedUpdate:Dispatch(fixedDeltaTime) end,
}
)lua";

} // namespace luabind::detail
