-- The demo game's entry script. The host runs it once the Lua state is built, looks up the global
-- functions defined here and calls them on frame and application events (docs/LuaApi.md, "The scripts'
-- entry"). Development mode reads it from <persistent>/Android/Lua.
local cjson = require("cjson")
local pb = require("pb")

local FRAMES_PER_REPORT = 60 -- a "frames" line every this many frames

local frames = 0

local function log(text) Debug.Log("[Init.lua] " .. text) end

-- Further demo modules, loaded when present. Each may answer any of the global functions with a function
-- of the same name in the table it returns; those run after this script's own handling.
local modules = {}
for _, name in ipairs({ "NetDemo" }) do
    local ok, result = pcall(require, name)
    if ok then
        if type(result) == "table" then modules[#modules + 1] = result end
    elseif not tostring(result):find("module '" .. name .. "' not found", 1, true) then
        error(result, 0)
    end
end

local function dispatch(name, ...)
    for _, module in ipairs(modules) do
        local handler = module[name]
        if type(handler) == "function" then handler(...) end
    end
end

local function jsonRoundTrip()
    local text = cjson.encode({ game = "demo", level = 3, tags = { "lua", "json" } })
    local back = cjson.decode(text)
    assert(back.game == "demo" and back.level == 3 and back.tags[2] == "json", "cjson round trip changed the table")
    local broken = require("cjson.safe").decode("{not json")
    assert(broken == nil, "cjson.safe accepted broken text")
    log("cjson: " .. #text .. " bytes, level " .. back.level)
end

local function pbRoundTrip()
    local loaded, reason = pb.load(require("DemoProto").descriptorSet)
    assert(loaded, reason)
    local bytes = pb.encode("demo.Greeting", { id = 7, text = "hello", tags = { "a", "b" }, kind = "KIND_HELLO" })
    local greeting = pb.decode("demo.Greeting", bytes)
    assert(greeting.id == 7 and greeting.text == "hello" and #greeting.tags == 2 and greeting.kind == "KIND_HELLO",
        "pb round trip changed the message")
    log("pb: demo.Greeting " .. #bytes .. " bytes, id " .. greeting.id .. ", text " .. greeting.text)
end

function Start()
    log("Start: platform " .. Provider.Platform .. ", channel " .. Provider.Channel .. ", development " ..
        tostring(Provider.Development) .. ", script root " .. Provider.ScriptRoot.name)
    jsonRoundTrip()
    pbRoundTrip()
    dispatch("Start")
end

function FixedUpdate() dispatch("FixedUpdate") end

function Update()
    frames = frames + 1
    if frames % FRAMES_PER_REPORT == 0 then log("frames: " .. frames) end
    dispatch("Update")
end

function LateUpdate() dispatch("LateUpdate") end

function EscKeyCode()
    log("back key: quitting")
    dispatch("EscKeyCode")
    Application.Quit()
end

function OnApplicationFocus(hasFocus) dispatch("OnApplicationFocus", hasFocus) end

function OnApplicationPause(paused) dispatch("OnApplicationPause", paused) end

function OnApplicationQuit()
    log("quit after " .. frames .. " frames")
    dispatch("OnApplicationQuit")
end

function OnSceneLoaded(scene, mode) dispatch("OnSceneLoaded", scene, mode) end

function OnSessionStateChanged(state) dispatch("OnSessionStateChanged", state) end

function Reconnect() dispatch("Reconnect") end

function OnReceiveMessageByHttp(text) dispatch("OnReceiveMessageByHttp", text) end

function OnReceiveMessageByHttpFailed(text) dispatch("OnReceiveMessageByHttpFailed", text) end

function OnResRelease() dispatch("OnResRelease") end

-- Every exception-type message of the console arrives here (a failed native callback among them).
function OnLuaException(text)
    Debug.LogWarning("[Init.lua] exception seen by the scripts:\n" .. text)
    dispatch("OnLuaException", text)
end

function OnSDKLogin(text) dispatch("OnSDKLogin", text) end

function OnSDKLogout(text) dispatch("OnSDKLogout", text) end

function HWQuickSdkLogin(text) dispatch("HWQuickSdkLogin", text) end

function MiQuickSdkLogin(text) dispatch("MiQuickSdkLogin", text) end

function VivoQuickSdkLogin(text) dispatch("VivoQuickSdkLogin", text) end
