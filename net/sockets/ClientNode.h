#pragma once
// Socket nodes: a client connection with its network engine and event pump.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "net/ClientSettings.h"
#include "net/GameSessionState.h"
#include "net/sockets/MessageProcessor.h"
#include "net/sockets/Network.h"

namespace Net::Sockets {

class Node {
public:
    virtual ~Node() = default;
    virtual void Init() {}
    virtual void Start() {}
    virtual void Update() {}
    // Raises OnReceiveMessageEvent.
    virtual void OnReceiveMessage(const NetworkEventArgs& args) { OnReceiveMessageEvent.Invoke(*this, args); }

    engine::Event<Node&, const NetworkEventArgs&> OnReceiveMessageEvent; // main thread

protected:
    MessageProcessor _messageProcessor;
};

class ClientNode : public Node {
public:
    // Throws std::invalid_argument when `ip` is not an IP literal.
    ClientNode(const std::string& ip, int port, int connectTimeoutMilliseconds);
    ~ClientNode() override;

    void Init() override;
    // Starts one connect; a second call while one is pending does nothing.
    void Start() override;
    // Main thread: delivers every event queued since the last call, including those queued meanwhile.
    void Update() override;

    bool IsConnecting() const { return _connectingFlag.load() == 1; }
    void ResetConnectingFlag() { _connectingFlag.store(0); }
    // Queues a frame for the socket known now.
    void Send(std::shared_ptr<std::vector<uint8_t>> bytes) { _network->Send(_socket, std::move(bytes)); }
    // Shuts the known socket down and forgets it.
    void Disconnect();
    // Cancels a pending connect, closes the link and stops every thread of this client.
    void Close();
    const std::shared_ptr<Connection>& ConnectedSocket() const { return _socket; }
    Network& GetNetwork() { return *_network; }

protected:
    virtual void OnConnect(Network& network, const NetworkEventArgs& args);
    virtual void OnConnectFailed(Network& network, const NetworkEventArgs& args);
    virtual void OnDisconnect(Network& network, const NetworkEventArgs& args);
    virtual void OnClose(Network& network, const NetworkEventArgs& args);

    ClientSettings _settings;
    std::atomic<int> _connectingFlag{0};
    std::shared_ptr<Connection> _socket;
    std::unique_ptr<Network> _network;
};

// The session's client: reports its state changes.
class GameClient : public ClientNode {
public:
    static constexpr int ConnectTimeoutMilliseconds = 10000; // a connect that hangs is a failure after this

    GameClient(const std::string& ip, int port, int sendingMessageInterval);
    void Init() override;

    engine::Event<GameSessionState> OnGameSessionStateChangedEvent; // main thread

protected:
    void OnConnect(Network& network, const NetworkEventArgs& args) override;
    void OnConnectFailed(Network& network, const NetworkEventArgs& args) override;
    void OnDisconnect(Network& network, const NetworkEventArgs& args) override;
};

} // namespace Net::Sockets
