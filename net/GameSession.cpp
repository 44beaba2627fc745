#include "net/GameSession.h"

#include <iostream>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/web/WebRequest.h"
#include "host/LuaCaller.h"
#include "host/Provider.h"
#include "net/Protocol.h"
#include "net/sockets/ClientNode.h"
#include "packages/tasks/Tasks.h"
#include "packages/tasks/WebRequestAwaiter.h"
#include "startup/config/GlobalDefine.h"
#include "startup/update/MessageBox.h"

ENGINE_REGISTER_TYPE(::GameSession, "GameSession", engine::Object)

namespace {

constexpr size_t kTextRetry = 1;          // start-up text "重试"
constexpr size_t kTextQuit = 2;           // start-up text "退出"
constexpr size_t kTextConnectFailed = 16; // start-up text "连接服务器失败,请重试"

// Function-local: created at the first Instance(), so it goes before the engine's statics at exit and its
// link's threads are joined while what they use still exists.
std::unique_ptr<GameSession>& InstanceSlot() {
    static std::unique_ptr<GameSession> slot;
    return slot;
}

// Sessions disposed while their own pump was running; freed when that pump returns.
std::vector<std::unique_ptr<GameSession>>& DisposedSlots() {
    static std::vector<std::unique_ptr<GameSession>> slots;
    return slots;
}

const char* StateName(GameSessionState state) {
    switch (state) {
    case GameSessionState::DEFAULT:
        return "DEFAULT";
    case GameSessionState::CONNECTED:
        return "CONNECTED";
    case GameSessionState::CONNECT_FAILED:
        return "CONNECT_FAILED";
    case GameSessionState::DISCONNECT:
        return "DISCONNECT";
    }
    return "unknown";
}

// libcurl adds "Content-Type: application/x-www-form-urlencoded" to every POST that names none; a header
// line without a value keeps it off the wire, so the body goes out with no content type at all.
void KeepDefaultContentTypeOff(engine::WebRequest& request) { request.SetRequestHeader("Content-Type", ""); }

void ShowRetryOrQuit(std::string url, std::optional<std::string> json) {
    const auto& texts = GlobalDefine::CSText();
    MessageBox::Show(
        "", texts[kTextConnectFailed],
        [url = std::move(url), json = std::move(json)](bool retry) {
            if (retry) {
                GameSession::Instance()->SendHttpJson(url, json);
            } else {
                engine::Application::Quit();
            }
        },
        texts[kTextRetry], texts[kTextQuit]);
}

// Arguments by value: the routine outlives the caller's frame.
tasks::Task<> PostJson(std::string url, std::optional<std::string> json) {
    std::unique_ptr<engine::WebRequest> request;
    try {
        request = std::make_unique<engine::WebRequest>(url, engine::WebRequest::kHttpVerbPOST);
        if (json) request->SetUploadData(*json, "");
        KeepDefaultContentTypeOff(*request);
        request->SetTimeout(GameSession::HttpTimeoutSeconds);
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        throw;
    }
    co_await tasks::WaitForWebRequest(*request);
    if (request->isDone() && request->result() == engine::WebRequestResult::Success) {
        LuaCaller::Instance().CallWebRequest(request->text());
        co_return;
    }
    engine::Debug::LogError(request->error());
    ShowRetryOrQuit(std::move(url), std::move(json));
}

} // namespace

// ---- [SECTION] singleton -------------------------------------------------------------------------------

GameSession* GameSession::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot.reset(new GameSession());
    return slot.get();
}

GameSession::~GameSession() {
    if (_client) RetireClient();
    _retiredClients.clear();
}

void GameSession::Dispose() {
    CloseSocket();
    _disposed = true;
    MarkDestroyed(); // the scripts' handles of this session are dead from now on
    auto& slot = InstanceSlot();
    if (slot.get() != this) return;
    if (_updateDepth > 0) {
        DisposedSlots().push_back(std::move(slot));
    } else {
        slot.reset(); // frees this object: nothing may follow
    }
}

// ---- [SECTION] HTTP ------------------------------------------------------------------------------------

void GameSession::SendHttpJson(const std::string& url, const std::optional<std::string>& json) {
    engine::Behaviour* starter = Provider::CoroutineStarter();
    if (starter == nullptr) throw std::invalid_argument("GameSession.SendHttpJson: there is no coroutine starter");
    tasks::StartRoutine(starter, PostJson(url, json));
}

// ---- [SECTION] TCP link --------------------------------------------------------------------------------

void GameSession::ConnectSocket(const std::string& ip, int port) {
    _ip = ip;
    _port = port;
    CloseSocket();
    auto client = std::make_unique<Net::Sockets::GameClient>(ip, port, SendingMessageInterval);
    client->Init();
    const uint64_t link = ++_link;
    _stateHandle = client->OnGameSessionStateChangedEvent.Add(
        [this, link](GameSessionState state) { OnGameSessionStateChanged(link, state); });
    _frameHandle = client->OnReceiveMessageEvent.Add(
        [this, link](Net::Sockets::Node& node, const Net::Sockets::NetworkEventArgs& args) {
            OnReceiveMessageCallback(link, node, args);
        });
    // A framing error closes the link with a Close event alone: the session must still see the loss.
    _closeHandle = client->GetNetwork().OnCloseEvent.Add(
        [this, link](Net::Sockets::Network&, const Net::Sockets::NetworkEventArgs&) { OnLinkClosed(link); });
    _client = std::move(client);
    _curState = GameSessionState::DEFAULT;
    _lossReported = false;
    _client->Start();
}

void GameSession::SendProtocol(int id, const std::vector<uint8_t>* bytes) {
    if (!_client) throw std::logic_error("GameSession.SendProtocol: there is no connection; call ConnectSocket first");
    if (bytes == nullptr) throw std::invalid_argument("GameSession.SendProtocol: bytes cannot be null.");
    auto frame = std::make_shared<std::vector<uint8_t>>(PB::Protocol::SerializeWithLength(id, bytes));
    if (IsConnected() && _client->ConnectedSocket()) {
        _client->Send(std::move(frame));
        return;
    }
    if (_client->IsConnecting()) {
        // The client sends only on a socket it knows, and it learns it in the pump: hold the frame till then.
        _pendingFrames.push_back(std::move(frame));
        return;
    }
    throw std::logic_error(std::string("GameSession.SendProtocol: the connection is not open (state ") +
                           StateName(_curState) + ")");
}

void GameSession::Update() {
    if (!_client) return;
    PumpScope scope(*this);
    _client->Update(); // a handler may retire the client: it stays alive until the scope ends
}

GameSession::PumpScope::PumpScope(GameSession& session) : m_session(session) { ++m_session._updateDepth; }

GameSession::PumpScope::~PumpScope() {
    if (--m_session._updateDepth > 0) return;
    m_session._retiredClients.clear();
    if (!m_session._disposed) return;
    // Disposed by a handler of this pump: free the session now that nothing of it runs.
    auto& disposed = DisposedSlots();
    for (auto it = disposed.begin(); it != disposed.end(); ++it) {
        if (it->get() != &m_session) continue;
        std::unique_ptr<GameSession> self = std::move(*it);
        disposed.erase(it);
        return; // the session goes here: nothing may follow
    }
}

const std::vector<CS2LuaProtocol>& GameSession::GetProtocols() {
    _sendProtocolList.clear();
    std::lock_guard lock(_recvLock);
    _recvProtocolList.swap(_sendProtocolList);
    return _sendProtocolList;
}

size_t GameSession::ReceivedCount() {
    std::lock_guard lock(_recvLock);
    return _recvProtocolList.size();
}

void GameSession::ClearReceivedProtocols() {
    std::lock_guard lock(_recvLock);
    _recvProtocolList.clear();
}

bool GameSession::IsConnecting() const { return _client && _client->IsConnecting(); }

bool GameSession::IsConnected() const { return _client && _curState == GameSessionState::CONNECTED; }

void GameSession::CloseSocket() {
    if (!_client) return;
    _client->Disconnect();
    _client->ResetConnectingFlag();
    _pendingFrames.clear();
    RetireClient();
}

void GameSession::RetireClient() {
    std::unique_ptr<Net::Sockets::GameClient> client = std::move(_client);
    client->OnGameSessionStateChangedEvent.Remove(_stateHandle);
    client->OnReceiveMessageEvent.Remove(_frameHandle);
    client->GetNetwork().OnCloseEvent.Remove(_closeHandle);
    _stateHandle = _frameHandle = _closeHandle = 0;
    client->Close(); // no thread or socket of it stays behind
    if (_updateDepth > 0) {
        _retiredClients.push_back(std::move(client)); // its pump is on the stack
    }
}

void GameSession::OnGameSessionStateChanged(uint64_t link, GameSessionState state) {
    if (link != _link || !_client) return;
    if (state == GameSessionState::DISCONNECT) {
        if (_lossReported) return; // one loss of a link, one report
        _lossReported = true;
    }
    _curState = state;
    if (state == GameSessionState::CONNECTED) {
        SendPendingFrames(); // first, so they precede whatever the handler sends
    } else {
        DropPendingFrames(StateName(state));
    }
    LuaCaller::Instance().CallGameSessionStateChanged(static_cast<int>(state));
}

void GameSession::OnLinkClosed(uint64_t link) {
    if (link != _link || !_client) return;
    if (_curState != GameSessionState::CONNECTED || _lossReported) return;
    OnGameSessionStateChanged(link, GameSessionState::DISCONNECT);
}

void GameSession::OnReceiveMessageCallback(uint64_t link, Net::Sockets::Node&,
                                           const Net::Sockets::NetworkEventArgs& args) {
    if (link != _link || !_client || !args.Message) return;
    CS2LuaProtocol protocol(CS2LuaProtocol::ReceivedId, args.Message->Data);
    std::lock_guard lock(_recvLock);
    _recvProtocolList.push_back(std::move(protocol));
}

void GameSession::SendPendingFrames() {
    std::vector<std::shared_ptr<std::vector<uint8_t>>> frames = std::move(_pendingFrames);
    _pendingFrames.clear();
    for (auto& frame : frames)
        _client->Send(std::move(frame));
}

void GameSession::DropPendingFrames(const char* why) {
    if (_pendingFrames.empty()) return;
    engine::Debug::LogWarning("GameSession: " + std::to_string(_pendingFrames.size()) +
                              " payload(s) sent before the connection was made were not sent (" + why + ")");
    _pendingFrames.clear();
}
