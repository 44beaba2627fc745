-- The demo game's entry script. The host runs it once the Lua state is built, looks up the global
-- functions defined here and calls them on frame and application events (docs/LuaApi.md, "The scripts'
-- entry"). Outside development mode it comes out of the code bundle that the start-up fetched and checked;
-- in development mode it is read from <persistent>/Android/Lua.
--
-- The demo's steps, after the cjson and pb round trips of Start:
--   1. ResourceDemo (when present) loads and pools its art through the resource module;
--   2. an HTTP login: the JSON text {"account": ...} POSTed to DemoConfig.loginUrl (the content server's
--      "/login"); the answer names the game server's port;
--   3. NetDemo's TCP echo with the game server at the address of the server list (Provider.GetServerIP) and
--      the port of the login answer;
-- and when every step is over the application quits. Without a DemoConfig module (development mode with
-- the script files alone) steps 2 and 3 are skipped.
local cjson = require("cjson")
local pb = require("pb")

local FRAMES_PER_REPORT = 60 -- a "frames" line every this many frames
local ACCOUNT = "demo"

local frames = 0
local finished = false

local function log(text) Debug.Log("[Init.lua] " .. text) end

-- A demo module when it is there; nil when it is not (any other error is raised).
local function optional(name)
    local ok, result = pcall(require, name)
    if ok then return result end
    if tostring(result):find("module '" .. name .. "' not found", 1, true) then return nil end
    error(result, 0)
end

local config = optional("DemoConfig") -- { loginUrl = "http://127.0.0.1:<port>/login" }, made by scripts/run-demo
local NetDemo = optional("NetDemo")
local ResourceDemo = optional("ResourceDemo")

-- Where each step stands: "waiting", "running", "done", "skipped" or "failed".
local steps = { resources = "waiting", login = "waiting", echo = "waiting" }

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

local function startResources()
    if ResourceDemo == nil then
        steps.resources = "skipped"
        return
    end
    steps.resources = "running"
    ResourceDemo.Start()
end

local function startLogin()
    if config == nil or config.loginUrl == nil then
        log("no DemoConfig: the login and the game-server link are skipped")
        steps.login, steps.echo = "skipped", "skipped"
        return
    end
    steps.login = "running"
    log("login: POST " .. config.loginUrl)
    GameSession.Instance:SendHttpJson(config.loginUrl, cjson.encode({ account = ACCOUNT }))
end

-- The login's answer: { code = 0, token = ..., serverPort = <the game server's port>, ... }.
local function onLoginAnswer(text)
    local answer = require("cjson.safe").decode(text)
    if type(answer) ~= "table" or answer.code ~= 0 or type(answer.serverPort) ~= "number" then
        log("login refused: " .. tostring(text))
        steps.login, steps.echo = "failed", "skipped"
        return
    end
    steps.login = "done"
    local ip = Provider.GetServerIP
    log("login: ok as " .. tostring(answer.account) .. ", game server " .. ip .. ":" .. answer.serverPort)
    if NetDemo == nil then
        steps.echo = "skipped"
        return
    end
    steps.echo = "running"
    if not NetDemo.Start(ip, answer.serverPort) then steps.echo = "failed" end
end

local function updateSteps()
    if steps.resources == "running" and ResourceDemo.state ~= "loading" then
        steps.resources = ResourceDemo.state == "done" and "done" or "skipped"
    end
    if steps.echo == "running" and NetDemo.done then
        local echoed = NetDemo.echoes[1] == NetDemo.Payload
        steps.echo = echoed and "done" or "failed"
        log("echo: " .. (echoed and "the game server sent the payload back" or "no echo"))
    end
end

-- Quits once no step is waiting or running.
local function finishWhenDone()
    if finished then return end
    for _, state in pairs(steps) do
        if state == "waiting" or state == "running" then return end
    end
    finished = true
    log("demo done: resources " .. steps.resources .. ", login " .. steps.login .. ", echo " .. steps.echo)
    Application.Quit()
end

function Start()
    log("Start: platform " .. Provider.Platform .. ", channel " .. Provider.Channel .. ", development " ..
        tostring(Provider.Development) .. ", script root " .. Provider.ScriptRoot.name)
    jsonRoundTrip()
    pbRoundTrip()
    startResources()
    startLogin()
end

function FixedUpdate() end

function Update()
    frames = frames + 1
    if frames % FRAMES_PER_REPORT == 0 then log("frames: " .. frames) end
    if NetDemo ~= nil then NetDemo.Update() end
    updateSteps()
    finishWhenDone()
end

function LateUpdate() end

function EscKeyCode()
    log("back key: quitting")
    Application.Quit()
end

function OnApplicationFocus(hasFocus) end

function OnApplicationPause(paused) end

function OnApplicationQuit()
    log("quit after " .. frames .. " frames")
    if NetDemo ~= nil and NetDemo.running then NetDemo.Stop() end
end

function OnSceneLoaded(scene, mode) end

function OnSessionStateChanged(state)
    if NetDemo ~= nil then NetDemo.OnSessionStateChanged(state) end
end

function Reconnect() end

function OnReceiveMessageByHttp(text)
    if steps.login == "running" then onLoginAnswer(text) end
end

function OnReceiveMessageByHttpFailed(text) end

function OnResRelease() end

-- Every exception-type message of the console arrives here (a failed native callback among them).
function OnLuaException(text)
    Debug.LogWarning("[Init.lua] exception seen by the scripts:\n" .. text)
end

function OnSDKLogin(text) end

function OnSDKLogout(text) end

function HWQuickSdkLogin(text) end

function MiQuickSdkLogin(text) end

function VivoQuickSdkLogin(text) end
