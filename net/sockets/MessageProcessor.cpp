#include "net/sockets/MessageProcessor.h"

#include <algorithm>
#include <cstring>

#include "net/Protocol.h"
#include "net/sockets/Connection.h"

namespace Net::Sockets {

NetworkEventArgs::NetworkEventArgs(NetworkEventType type, std::shared_ptr<AsyncUserToken> token,
                                   std::shared_ptr<RawMessage> message)
    : UserToken(std::move(token)), Type(type), Message(std::move(message)) {
    if (UserToken) Socket = UserToken->Socket;
}

void MessageProcessor::QueueReceive(const std::shared_ptr<AsyncUserToken>& token, std::shared_ptr<RawMessage> message) {
    EnqueueEvent(std::make_shared<NetworkEventArgs>(NetworkEventType::Receive, token, std::move(message)));
}

std::span<uint8_t> MessageProcessor::PendingSpace(const AsyncUserToken& token) {
    if (!token.PendingMessage) return {};
    std::vector<uint8_t>& payload = token.PendingMessage->Data;
    return std::span<uint8_t>(payload.data() + token.PendingBytes, payload.size() - token.PendingBytes);
}

void MessageProcessor::ReceivedInPlace(const std::shared_ptr<AsyncUserToken>& token, size_t count) {
    if (!token->PendingMessage || count > token->PendingMessage->Data.size() - token->PendingBytes) {
        throw std::out_of_range("more bytes than the open frame has room for");
    }
    token->PendingBytes += count;
    if (token->PendingBytes < token->PendingMessage->Data.size()) return;
    token->PendingBytes = 0;
    QueueReceive(token, std::move(token->PendingMessage));
}

size_t MessageProcessor::FillPendingFrame(const std::shared_ptr<AsyncUserToken>& token, const uint8_t* data,
                                          size_t count) {
    const std::span<uint8_t> space = PendingSpace(*token);
    if (space.empty()) return 0;
    const size_t taken = std::min(count, space.size());
    std::memcpy(space.data(), data, taken);
    ReceivedInPlace(token, taken);
    return taken;
}

bool MessageProcessor::ReceiveMessage(const std::shared_ptr<AsyncUserToken>& token, const uint8_t* data, size_t count) {
    if (data == nullptr) throw std::invalid_argument("src cannot be null.");
    const size_t taken = FillPendingFrame(token, data, count);
    if (taken == count) return true;
    DynamicBufferManager& buffer = token->ReceiveBuffer;
    buffer.Copy(data, taken, count - taken);
    // Each frame is judged by its own size, so whether it is accepted never depends on what else arrived in
    // the same read; an empty frame at the end of a burst is delivered at once.
    while (buffer.DataBytes() >= MESSAGE_CONTENT_LENGTH_SIZE) {
        const int32_t length = PB::Protocol::ReadLength(buffer.Data());
        if (length < 0 || static_cast<size_t>(length) > AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE) return false;
        const size_t frame = MESSAGE_CONTENT_LENGTH_SIZE + static_cast<size_t>(length);
        // A frame that can never be held whole is refused as soon as its prefix is read.
        if (frame > AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE) return false;
        if (buffer.DataBytes() < frame) {
            // Everything buffered belongs to this frame. Its payload moves to its own message now, so the rest
            // of it is copied once (or received straight into it) instead of through the accumulator.
            const size_t have = buffer.DataBytes() - MESSAGE_CONTENT_LENGTH_SIZE;
            auto message = std::make_shared<RawMessage>(std::vector<uint8_t>(static_cast<size_t>(length)));
            std::memcpy(message->Data.data(), buffer.Data() + MESSAGE_CONTENT_LENGTH_SIZE, have);
            token->PendingMessage = std::move(message);
            token->PendingBytes = have;
            buffer.Reset();
            return true;
        }
        QueueReceive(token, std::make_shared<RawMessage>(buffer.Data(), MESSAGE_CONTENT_LENGTH_SIZE, length));
        buffer.Clear(frame);
    }
    return buffer.DataBytes() <= AsyncUserToken::RECEIVE_BUFFER_MAX_SIZE;
}

} // namespace Net::Sockets
