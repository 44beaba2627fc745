#pragma once
// The scripts' road to the servers, on the main thread:
// - HTTP: a JSON text posted to a URL; the reply reaches "_G.OnReceiveMessageByHttp", a failure opens a
//   retry-or-quit dialog.
// - TCP: one length-framed link to the game server. The scripts connect, send payloads, pump the link once
//   per frame with Update and take the received payloads in batches; every state change of the link
//   reaches "_G.OnSessionStateChanged" (1 connected, 2 connect failed, 3 disconnected), 3 at most once per
//   link, also when the link is closed for a framing error.
// A payload handed to SendProtocol is either sent or the script learns that its link failed: payloads sent
// while the connect is still under way wait in order and go out first once the link is up.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "net/CS2LuaProtocol.h"
#include "net/GameSessionState.h"

namespace Net::Sockets {
class GameClient;
class Network;
class Node;
struct NetworkEventArgs;
} // namespace Net::Sockets

class GameSession final : public engine::Object {
    ENGINE_TYPE(GameSession)
public:
    static constexpr int SendingMessageInterval = 10; // ms: longest idle wait of a client's send thread
    static constexpr int HttpTimeoutSeconds = 10;     // whole-request time-out of SendHttpJson

    // The singleton, created on first use and again on the first use after Dispose. Owned by the class.
    static GameSession* Instance();

    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession() override;

    // ---- HTTP ----
    // Starts a POST of `json` (its UTF-8 bytes, unchanged; no body when absent) to `url` as a routine on
    // Provider::CoroutineStarter and returns at once. The request has a 10 s time-out and carries no
    // Content-Type. A 2xx reply's text goes to "_G.OnReceiveMessageByHttp"; anything else logs the error and
    // shows a dialog whose "重试" sends the same request again and whose "退出" quits the application.
    // Throws std::invalid_argument when there is no coroutine starter.
    void SendHttpJson(const std::string& url, const std::optional<std::string>& json);
    // Does nothing.
    void SendHttpProtocal(const std::string& url, int protoId, const std::vector<uint8_t>& protoData) {}

    // ---- TCP ----
    // Closes any previous link (its events are never delivered), records ip and port, and starts an
    // asynchronous connect. Throws std::invalid_argument when `ip` is not an IPv4 or IPv6 literal or the
    // port is outside 0..65535 (the previous link is closed all the same).
    void ConnectSocket(const std::string& ip, int port);
    // Frames `bytes` (length prefix, then the payload; `id` is not sent) and queues the frame. While the
    // connect is under way the frame waits and goes out, in order, once the link is up. Throws
    // std::logic_error without a link or once the link has failed or was lost, and std::invalid_argument
    // for null bytes.
    void SendProtocol(int id, const std::vector<uint8_t>* bytes);
    // Delivers every socket event queued since the last call: state changes to the scripts, frames to the
    // receive list. Nothing when there is no link. A script error raised by a state handler comes out.
    void Update();
    // The payloads received since the previous call, in arrival order, each with Id 1. The list handed out
    // by the previous call is emptied first: a batch stays valid until the next call.
    const std::vector<CS2LuaProtocol>& GetProtocols();
    // Drops the payloads received and not taken yet.
    void ClearReceivedProtocols();
    // There is a link and its connect is under way (not yet reported).
    bool IsConnecting() const;
    // There is a link and it reported connected and no loss since.
    bool IsConnected() const;
    // Closes the link and forgets it, reporting no state change; payloads waiting for the connect are
    // dropped. Nothing without a link.
    void CloseSocket();
    // CloseSocket, then forgets the singleton: this object is dead from now on (the next Instance() is a
    // fresh one in state DEFAULT). Safe to call from a state handler during Update.
    void Dispose();

    const std::string& Ip() const { return _ip; } // address given to the last ConnectSocket
    void SetIp(std::string value) { _ip = std::move(value); }
    int Port() const { return _port; } // port given to the last ConnectSocket
    void SetPort(int value) { _port = value; }
    // The last state the link reported (DEFAULT for a new link).
    GameSessionState CurState() const { return _curState; }
    // Payloads accepted while the connect is under way, not sent yet.
    size_t PendingSendCount() const { return _pendingFrames.size(); }
    // Payloads received and not taken by GetProtocols yet.
    size_t ReceivedCount();

protected:
    // Destroying the session (Object.Destroy from a script) is Dispose: no dead singleton stays behind.
    void DestroyNow() override { Dispose(); }

private:
    // Counts the pumps running; when the outermost ends it frees the clients retired meanwhile and, when a
    // handler disposed the session, the session itself.
    class PumpScope {
    public:
        explicit PumpScope(GameSession& session);
        ~PumpScope();

    private:
        GameSession& m_session;
    };

    GameSession() = default;

    // Events of a link the session no longer uses are never delivered.
    void OnGameSessionStateChanged(uint64_t link, GameSessionState state);
    void OnReceiveMessageCallback(uint64_t link, Net::Sockets::Node& node, const Net::Sockets::NetworkEventArgs& args);
    void OnLinkClosed(uint64_t link);
    void SendPendingFrames();
    void DropPendingFrames(const char* why);
    // Unhooks and closes the current client; its object is freed once no pump of it is running.
    void RetireClient();

    std::unique_ptr<Net::Sockets::GameClient> _client;
    uint64_t _link = 0;         // number of the current link; 0 before the first
    bool _lossReported = false; // DISCONNECT already reported for the current link
    engine::EventHandle _stateHandle = 0, _frameHandle = 0, _closeHandle = 0;
    std::string _ip;
    int _port = 0;
    GameSessionState _curState = GameSessionState::DEFAULT;
    std::vector<std::shared_ptr<std::vector<uint8_t>>> _pendingFrames;      // framed, waiting for the connect
    std::mutex _recvLock;                                                   // guards _recvProtocolList
    std::vector<CS2LuaProtocol> _recvProtocolList;                          // received since the last batch
    std::vector<CS2LuaProtocol> _sendProtocolList;                          // the batch handed out last
    int _updateDepth = 0;                                                   // pumps running now
    std::vector<std::unique_ptr<Net::Sockets::GameClient>> _retiredClients; // closed during a pump
    bool _disposed = false;
};
