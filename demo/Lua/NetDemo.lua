-- NetDemo: talks to the demo game server over the framed TCP link of GameSession.
--
-- It connects, sends one payload, waits for its echo, then says "bye" (the demo server echoes that and
-- closes the link), logging every state change and every payload it gets back. The server's address comes
-- from NetDemo.Start(ip, port), else from the globals DemoGameServerIp / DemoGameServerPort, else the
-- address of the server list (Provider.GetServerIP) and the demo server's default port 19090, else
-- 127.0.0.1.
--
-- Init.lua hands it the globals of the same names: Start, Update, OnSessionStateChanged and
-- OnReceiveMessageByHttp.

local NetDemo = {}

NetDemo.DefaultIp = "127.0.0.1"
NetDemo.DefaultPort = 19090
NetDemo.Payload = "hello from NetDemo"
NetDemo.ClosePayload = "bye" -- the demo server closes the link after echoing it

NetDemo.running = false -- between Start and the end of the link
NetDemo.done = false -- the link ended (closed by the server, lost or never made)
NetDemo.states = {} -- every state reported, in order
NetDemo.echoes = {} -- every payload received, in order

local stateNames = {
    [GameSessionState.DEFAULT] = "DEFAULT",
    [GameSessionState.CONNECTED] = "CONNECTED",
    [GameSessionState.CONNECT_FAILED] = "CONNECT_FAILED",
    [GameSessionState.DISCONNECT] = "DISCONNECT",
}

local function log(text)
    Debug.Log("NetDemo: " .. text)
end

local function send(payload)
    GameSession.Instance:SendProtocol(1, payload)
    log("sent " .. #payload .. " bytes: " .. payload)
end

-- Connects to the demo game server; a bad address is logged and ends the demo.
function NetDemo.Start(ip, port)
    local listed = Provider and Provider.GetServerIP
    if listed == "" then listed = nil end
    ip = ip or _G.DemoGameServerIp or listed or NetDemo.DefaultIp
    port = port or _G.DemoGameServerPort or NetDemo.DefaultPort
    NetDemo.states, NetDemo.echoes, NetDemo.done = {}, {}, false
    log("connecting to " .. ip .. ":" .. port)
    local ok, err = pcall(function() GameSession.Instance:ConnectSocket(ip, port) end)
    if not ok then
        log("cannot connect: " .. tostring(err))
        NetDemo.done = true
        return false
    end
    NetDemo.running = true
    return true
end

-- Once per frame: pumps the link (state changes arrive from here) and takes the payloads received.
function NetDemo.Update()
    if not NetDemo.running then return end
    local session = GameSession.Instance
    session:Update()
    for _, protocol in ipairs(session:GetProtocols()) do
        NetDemo.echoes[#NetDemo.echoes + 1] = protocol.Data
        log("received " .. #protocol.Data .. " bytes: " .. protocol.Data)
        if protocol.Data == NetDemo.Payload then
            send(NetDemo.ClosePayload)
        end
    end
end

-- For _G.OnSessionStateChanged.
function NetDemo.OnSessionStateChanged(state)
    NetDemo.states[#NetDemo.states + 1] = state
    log("session state " .. state .. " (" .. (stateNames[state] or "?") .. ")")
    if state == GameSessionState.CONNECTED then
        send(NetDemo.Payload)
    elseif state == GameSessionState.CONNECT_FAILED or state == GameSessionState.DISCONNECT then
        NetDemo.running = false
        NetDemo.done = true
    end
end

-- For _G.OnReceiveMessageByHttp: the demo only shows what an HTTP reply brought.
function NetDemo.OnReceiveMessageByHttp(text)
    log("HTTP reply: " .. tostring(text))
end

-- Closes the link (no state change is reported for it).
function NetDemo.Stop()
    NetDemo.running = false
    GameSession.Instance:CloseSocket()
end

return NetDemo
