#include "net/sockets/MessageProcessor.h"

#include "net/Protocol.h"
#include "net/sockets/Connection.h"

namespace Net::Sockets {

NetworkEventArgs::NetworkEventArgs(NetworkEventType type, std::shared_ptr<AsyncUserToken> token,
                                   std::shared_ptr<RawMessage> message)
    : UserToken(std::move(token)), Type(type), Message(std::move(message)) {
    if (UserToken) Socket = UserToken->Socket;
}

bool MessageProcessor::ReceiveMessage(const std::shared_ptr<AsyncUserToken>& token, const uint8_t* data,
                                      size_t count) {
    DynamicBufferManager& buffer = token->ReceiveBuffer;
    buffer.Copy(data, 0, count);
    // Each frame is judged by its own size, so whether it is accepted never depends on what else arrived in
    // the same read; an empty frame at the end of a burst is delivered at once.
    while (buffer.DataBytes() >= MESSAGE_CONTENT_LENGTH_SIZE) {
        const int32_t length = PB::Protocol::ReadLength(buffer.Data());
        if (length < 0 || static_cast<size_t>(length) > AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE) return false;
        const size_t frame = MESSAGE_CONTENT_LENGTH_SIZE + static_cast<size_t>(length);
        // A frame that can never be held whole is refused as soon as its prefix is read.
        if (frame > AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE) return false;
        if (buffer.DataBytes() < frame) break;
        auto message = std::make_shared<RawMessage>(buffer.Data(), MESSAGE_CONTENT_LENGTH_SIZE, length);
        EnqueueEvent(std::make_shared<NetworkEventArgs>(NetworkEventType::Receive, token, std::move(message)));
        buffer.Clear(frame);
    }
    return buffer.DataBytes() <= AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE;
}

} // namespace Net::Sockets
