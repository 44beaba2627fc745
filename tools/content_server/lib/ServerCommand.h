#pragma once
// The content server's command line (see Usage()).

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/content_server/lib/ContentServer.h"

namespace content_server {

struct ServerOptions {
    bool help = false;
    bool quiet = false; // no line per request
    int port = kDefaultPort;
    std::filesystem::path root; // empty: no files
    std::optional<std::filesystem::path> serverListFile;
    std::string channel;                               // empty: the build's channel key
    ServerListRow row;                                 // the generated list's row
    std::string gameServerIp = kLoopbackAddress;       // named by the login answer
    int gamePort = kDefaultGamePort;                   // named by the login answer
    std::vector<std::pair<std::string, Fault>> faults; // path, fault
};

// The options, or none with `error` naming the bad argument.
std::optional<ServerOptions> ParseArguments(const std::vector<std::string>& args, std::string& error);
// The text of --help, the login endpoint included.
std::string Usage();
// The server's configuration from the options: reads and checks the server list file. Throws
// std::runtime_error naming the file and what is wrong with it.
ContentServerConfig MakeConfig(const ServerOptions& options);
// The program: prints the usage or an error, or listens, prints "content_server listening on
// 127.0.0.1:<port>" and serves until SIGINT or SIGTERM. Returns the exit code (2: bad arguments, 1: failure).
int RunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace content_server
