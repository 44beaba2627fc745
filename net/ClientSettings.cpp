/*
 * Checks a textual address and an int port and combines them into the endpoint, throwing on bad
 * input.
 */
#include "net/ClientSettings.h"

#include <stdexcept>

#include "engine/console/Debug.h"

namespace Net {

ClientSettings::ClientSettings(int numIO, int bufferSize, const std::string& ip, int port, int timeout)
    : NumIO(numIO), BufferSize(bufferSize), Timeout(timeout) {
    engine::Debug::Log("正在连接服务器---> clientsetting callback!!!!");
    std::error_code ec;
    // No name lookup happens here, so "localhost" is refused.
    const asio::ip::address address = asio::ip::make_address(ip, ec);
    if (ec) throw std::invalid_argument("An invalid IP address was specified: '" + ip + "'");
    // Must precede the narrowing cast, which would turn 65536 into port 0.
    if (port < 0 || port > 65535) throw std::invalid_argument("Port " + std::to_string(port) + " is out of range.");
    EndPoint = asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port));
}

} // namespace Net
