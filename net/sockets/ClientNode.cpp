/*
 * Drives one client link from the main thread. Start hands a connect to the network engine, whose
 * threads only queue events; Update drains that queue and runs the handlers that set or clear
 * _socket and the connecting flag. Init has to come before Start, since it registers the handlers
 * and starts the IO threads, and nothing changes state here until Update is called.
 */
#include "net/sockets/ClientNode.h"

namespace Net::Sockets {
namespace {
constexpr int kNumIO = 2;          // IO contexts of a client
constexpr int kBufferSize = 8192;  // bytes per receive slice
} // namespace

ClientNode::ClientNode(const std::string& ip, int port, int connectTimeoutMilliseconds)
    : _settings(kNumIO, kBufferSize, ip, port, connectTimeoutMilliseconds),
      _network(std::make_unique<Network>(_settings, _messageProcessor)) {}

ClientNode::~ClientNode() { Close(); }

void ClientNode::Init() {
    // The lambdas call virtual handlers, so a subclass override runs without registering anything
    // itself.
    _network->OnConnectEvent.Add([this](Network& n, const NetworkEventArgs& a) { OnConnect(n, a); });
    _network->OnConnectFailedEvent.Add([this](Network& n, const NetworkEventArgs& a) { OnConnectFailed(n, a); });
    _network->OnDisconnectEvent.Add([this](Network& n, const NetworkEventArgs& a) { OnDisconnect(n, a); });
    _network->OnCloseEvent.Add([this](Network& n, const NetworkEventArgs& a) { OnClose(n, a); });
    _network->InitClient(_settings);
}

void ClientNode::Start() {
    int expected = 0;
    // Only the change from 0 to 1 connects. The connect handlers put the flag back to 0 from
    // Update, so without pumping it stays at 1.
    if (_connectingFlag.compare_exchange_strong(expected, 1)) _network->Connect(_settings);
}

void ClientNode::Update() {
    NetworkEventPtr args;
    while (_messageProcessor.TryDequeueEvent(args)) {
        switch (args->Type) {
        case NetworkEventType::Connect: _network->OnConnectEvent.Invoke(*_network, *args); break;
        case NetworkEventType::ConnectFailed: _network->OnConnectFailedEvent.Invoke(*_network, *args); break;
        case NetworkEventType::Disconnect: _network->OnDisconnectEvent.Invoke(*_network, *args); break;
        case NetworkEventType::Close: _network->OnCloseEvent.Invoke(*_network, *args); break;
        case NetworkEventType::Receive: OnReceiveMessage(*args); break;
        default: break;
        }
    }
}

void ClientNode::Disconnect() {
    // Once _socket is null, later frames are queued without a socket and the send loop drops them.
    if (!_socket) return;
    _socket->Close();
    _socket.reset();
}

void ClientNode::Close() {
    // This joins the IO and send threads, so no further events are queued by them afterwards.
    if (_network) _network->Close();
    _socket.reset();
}

void ClientNode::OnConnect(Network&, const NetworkEventArgs& args) {
    // The event took its own socket reference when it was created, so a token reset before this
    // runs does not lose it.
    _socket = args.Socket;
    _connectingFlag.store(0);
}

void ClientNode::OnConnectFailed(Network&, const NetworkEventArgs&) {
    _socket.reset();
    _connectingFlag.store(0);
}

void ClientNode::OnDisconnect(Network&, const NetworkEventArgs&) { _socket.reset(); }

void ClientNode::OnClose(Network&, const NetworkEventArgs&) { _socket.reset(); }

GameClient::GameClient(const std::string& ip, int port, int sendingMessageInterval)
    : ClientNode(ip, port, ConnectTimeoutMilliseconds) {
    _network->SetSendingMessageInterval(sendingMessageInterval);
}

void GameClient::Init() {
    ClientNode::Init();
    // The send thread starts last, after the constructor has set its interval.
    _network->InitSyncSendingThread();
}

void GameClient::OnConnect(Network& network, const NetworkEventArgs& args) {
    // The base handler goes first, so listeners already find the new socket and a cleared
    // connecting flag.
    ClientNode::OnConnect(network, args);
    OnGameSessionStateChangedEvent.Invoke(GameSessionState::CONNECTED);
}

void GameClient::OnConnectFailed(Network& network, const NetworkEventArgs& args) {
    ClientNode::OnConnectFailed(network, args);
    OnGameSessionStateChangedEvent.Invoke(GameSessionState::CONNECT_FAILED);
}

void GameClient::OnDisconnect(Network& network, const NetworkEventArgs& args) {
    ClientNode::OnDisconnect(network, args);
    OnGameSessionStateChangedEvent.Invoke(GameSessionState::DISCONNECT);
}

} // namespace Net::Sockets
