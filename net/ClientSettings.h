#pragma once
// Settings of one client connection.

#include <string>

#include <asio.hpp>

namespace Net {

class ClientSettings {
public:
    // Parses `ip` as an IPv4 or IPv6 literal; throws std::invalid_argument naming it otherwise.
    ClientSettings(int numIO, int bufferSize, const std::string& ip, int port, int timeout);

    int NumIO;       // IO contexts
    int BufferSize;  // bytes per receive slice
    asio::ip::tcp::endpoint EndPoint;
    int Timeout;     // connect time-out in milliseconds; 0: none
};

} // namespace Net
