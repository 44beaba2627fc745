/*
 * Turns the command line into a content server that runs until a signal stops it. RunMain has
 * ParseArguments fill a ServerOptions, MakeConfig turns that into the configuration, and the
 * server is then built, given its faults and started, in that order. Request logging and the main
 * thread write to the same stream and share one mutex for it. Bad arguments come back as an error
 * text and end in exit code 2; later failures travel as exceptions and end in exit code 1.
 */
#include "tools/content_server/lib/ServerCommand.h"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "packages/assetpkg/Manifest.h"
#include "startup/config/ConfigKeys.h"

namespace content_server {

namespace {

constexpr int kMaxPort = 65535;

// Succeeds when the whole text is one number that fits an int. "80x" parses as 80 but leaves end
// at the 'x', "99999999999" sets ec, and both give none; from_chars also takes no leading blank or
// '+'.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(const std::string& text) {
    if (text == "true" || text == "1" || text == "on") return true;
    if (text == "false" || text == "0" || text == "off") return false;
    return std::nullopt;
}

} // namespace

// One pass from left to right that stops at the first bad argument. A repeated option replaces its
// earlier value, except --fault, which adds to a list. --help does not end the pass, so "--help
// --bogus" is still an error.
std::optional<ServerOptions> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    bool rowFlags = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value whatever it looks like and moves i past it, so the
        // loop does not read it again as an option.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Both bounds are allowed values. out is written after the checks, so a refused number
        // leaves the option as it was.
        const auto number = [&](int& out, int low, int high) {
            std::string text;
            if (!value(text)) return false;
            const auto n = ParseInt(text);
            if (!n || *n < low || *n > high) {
                error = arg + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not '" + text + "'";
                return false;
            }
            out = *n;
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--port") {
            // 0 is allowed here because the system then picks a free port; --game-port below
            // starts at 1, as that number is just passed on to clients in the login answer.
            if (!number(options.port, 0, kMaxPort)) return std::nullopt;
        } else if (arg == "--root") {
            if (!value(text)) return std::nullopt;
            options.root = text;
        } else if (arg == "--server-list") {
            if (!value(text)) return std::nullopt;
            options.serverListFile = text;
        } else if (arg == "--channel") {
            if (!value(options.channel)) return std::nullopt;
            if (!assetpkg::IsPlainFileName(options.channel)) {
                error = "--channel needs a plain name (A-Z a-z 0-9 . _ -), not '" + options.channel + "'";
                return std::nullopt;
            }
        } else if (arg == "--server-ip") {
            if (!value(options.row.ServerIp)) return std::nullopt;
            // Records that a row flag was given, not whether it changed the row: one that repeats
            // the default still conflicts with --server-list.
            rowFlags = true;
        } else if (arg == "--server-type") {
            if (!number(options.row.ServerType, INT32_MIN, INT32_MAX)) return std::nullopt;
            rowFlags = true;
        } else if (arg == "--hotfix") {
            if (!value(text)) return std::nullopt;
            const auto flag = ParseBool(text);
            if (!flag) {
                error = "--hotfix needs true or false, not '" + text + "'";
                return std::nullopt;
            }
            options.row.IsOpenHotfix = *flag;
            rowFlags = true;
        } else if (arg == "--tex-num") {
            if (!number(options.row.TexNum, INT32_MIN, INT32_MAX)) return std::nullopt;
            rowFlags = true;
        } else if (arg == "--use-tex") {
            if (!value(options.row.UseTex)) return std::nullopt;
            rowFlags = true;
        } else if (arg == "--game-ip") {
            if (!value(options.gameServerIp)) return std::nullopt;
        } else if (arg == "--game-port") {
            if (!number(options.gamePort, 1, kMaxPort)) return std::nullopt;
        } else if (arg == "--fault") {
            if (!value(text)) return std::nullopt;
            // Splits at the first '=': "/a.version=status:503" gives the path "/a.version" and the
            // fault text "status:503". A path given here therefore cannot contain '=' itself.
            const std::size_t equals = text.find('=');
            const std::optional<Fault> fault =
                equals == std::string::npos ? std::nullopt : ParseFault(std::string_view(text).substr(equals + 1));
            if (equals == 0 || text.front() != '/' || !fault) {
                error = "--fault needs PATH=FAULT (e.g. /mirel/Android/DefaultPackage.version=status:503), not '" +
                        text + "'";
                return std::nullopt;
            }
            options.faults.emplace_back(text.substr(0, equals), *fault);
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the flags does not matter. The file supplies the
    // whole list and the row flags fill the one generated row, so MakeConfig could use just one of
    // them.
    if (options.serverListFile && rowFlags) {
        error = "--server-list and the row flags (--server-ip, --server-type, --hotfix, --tex-num, --use-tex) "
                "exclude each other";
        return std::nullopt;
    }
    return options;
}

// Ports, addresses and the account limit are inserted from their constants and follow them. The
// defaults shown for --server-type, --hotfix, --tex-num and --use-tex are plain text, so a change
// to the defaults of ServerListRow has to be repeated here.
std::string Usage() {
    std::ostringstream s;
    s << "content_server: the development content server on 127.0.0.1\n"
         "\n"
         "  content_server [--port N] [--root DIR] [--server-list FILE | row flags] [options]\n"
         "\n"
         "Serves:\n"
         "  GET  /ServerPathJson/<channel>.txt  the server list: a JSON array of rows with \"Platform\",\n"
         "                                      \"ServerIp\", \"ServerType\", \"IsOpenHotfix\", \"TexNum\", "
         "\"UseTex\"\n"
         "  GET  /<path>                        a file under --root as it lies there (content_packer --out DIR\n"
         "                                      puts the hot-update root at DIR/"
      << BuildKeys::SubChannel << "/" << PlatformStr::adr
      << "/); HEAD too\n"
         "  POST /login                         the demo's login, JSON text in and out:\n"
         "        request  {\"account\": \"<1 to "
      << kMaxAccountBytes
      << " bytes>\", \"password\": \"<anything, not checked>\"}\n"
         "        200      {\"code\": 0, \"msg\": \"ok\", \"account\": \"...\", \"token\": \"<32 hex digits>\",\n"
         "                  \"serverIp\": \"<game server address>\", \"serverPort\": <game server port>}\n"
         "        200      {\"code\": 2, \"msg\": \"...\"} when \"account\" is missing, not a text, empty or too long\n"
         "        400      {\"code\": 1, \"msg\": \"...\"} when the body is not a JSON object\n"
         "Request paths must be plain: every segment of A-Z a-z 0-9 . _ - (not starting with '.'), no \"..\",\n"
         "no empty segment, no percent-encoding; others get 400. Files reached through links outside --root: 403.\n"
         "\n"
         "Options:\n"
         "  --port N           port on 127.0.0.1 (default "
      << kDefaultPort
      << ", the client's default base URL); 0 picks a free one\n"
         "  --root DIR         the packed content root (default: none, only the list and the login)\n"
         "  --server-list FILE serve this server list (checked as the client reads it)\n"
         "  --channel KEY      channel key of the server list's path (default "
      << BuildKeys::Channel
      << ")\n"
         "  Row flags (without --server-list: one \"Android\" row):\n"
         "  --server-ip ADDR   \"ServerIp\" (default "
      << kLoopbackAddress
      << ")\n"
         "  --server-type N    \"ServerType\" (default 2; 1 hides the version details on the update screen)\n"
         "  --hotfix BOOL      \"IsOpenHotfix\", true or false (default true)\n"
         "  --tex-num N        \"TexNum\" (default 1)\n"
         "  --use-tex TEXT     \"UseTex\" (default \"\")\n"
         "  --game-ip ADDR     the game server address the login answer names (default "
      << kLoopbackAddress
      << ")\n"
         "  --game-port N      the game server port the login answer names (default "
      << kDefaultGamePort
      << ")\n"
         "  --fault PATH=FAULT  make PATH (without query; a final * matches a prefix) answer badly; FAULT is\n"
         "                     status:CODE | stall:MS[@BYTES] | truncate:BYTES | cutoff:BYTES | flip:OFFSET,\n"
         "                     optionally followed by ,times:N (default: every request); may repeat\n"
         "  --quiet            no line per request\n"
         "  --help             this text\n"
         "\n"
         "Prints \"content_server listening on 127.0.0.1:<port>\" once it listens; stops on SIGINT or SIGTERM.\n";
    return s.str();
}

ContentServerConfig MakeConfig(const ServerOptions& options) {
    ContentServerConfig config;
    config.Root = options.root;
    config.Channel = options.channel;
    config.GameServerIp = options.gameServerIp;
    config.GameServerPort = options.gamePort;
    if (options.serverListFile) {
        const std::string name = options.serverListFile->string();
        std::ifstream in(*options.serverListFile, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read the server list '" + name + "'");
        std::ostringstream text;
        // Inserting an empty file sets the fail bit on text, but text.str() still returns the
        // empty string, so the check below decides about that case too.
        text << in.rdbuf();
        try {
            CheckServerList(text.str());
        } catch (const std::exception& e) {
            throw std::runtime_error("server list '" + name + "': " + e.what());
        }
        config.ServerList = text.str();
    } else {
        config.ServerList = MakeServerList(options.row);
    }
    return config;
}

int RunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<ServerOptions> options = ParseArguments(args, error);
    if (!options) {
        err << "content_server: " << error << "\n\n" << Usage();
        return 2;
    }
    // Answered before the server list is read or a port opened, so --help works even next to a
    // --server-list file that does not exist.
    if (options->help) {
        out << Usage();
        return 0;
    }
    try {
        // Declared before the server so that it outlives it: the log lambda keeps references to
        // outMutex and out, and may be called for as long as requests are served.
        std::mutex outMutex;
        ContentServer::LogSink log;
        if (!options->quiet) {
            log = [&](const std::string& line) {
                std::lock_guard lock(outMutex);
                out << line << std::endl;
            };
        }
        ContentServer server(MakeConfig(*options), log);
        for (const auto& [path, fault] : options->faults)
            server.SetFault(path, fault);
        // Blocked before the server's threads start, so they inherit the mask and sigwait below takes them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // A signal that arrives before sigwait is reached stays pending and makes sigwait return
        // at once, so a stop request during start-up is not lost.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        server.Start(options->port);
        {
            // The server already runs here and may log requests, so these lines take the mutex
            // too. The inner block releases it before sigwait; held any longer, the first request
            // line would block until shutdown.
            std::lock_guard lock(outMutex);
            if (!options->root.empty()) {
                const auto hotUpdate = options->root / BuildKeys::SubChannel / PlatformStr::adr;
                std::error_code ec;
                out << "content_server: serving " << options->root.string() << "\n";
                if (!std::filesystem::is_directory(hotUpdate, ec))
                    out << "content_server: warning: no hot-update root " << hotUpdate.string() << "\n";
            }
            // The last character of BaseUrl() is cut before ServerListPath() is appended, which
            // leaves a single slash where the one ends and the other begins with it.
            out << "content_server: server list at " << server.BaseUrl().substr(0, server.BaseUrl().size() - 1)
                << server.ServerListPath() << "\n";
            // Comes last and is flushed by endl, so a program that waits for this line can connect
            // as soon as it reads it. Port() is the real port, also when --port 0 left the choice
            // to the system.
            out << "content_server listening on " << kLoopbackAddress << ":" << server.Port() << std::endl;
        }
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Stop comes before the lock: a request that is writing its log line needs outMutex, so
        // waiting for it to finish with the mutex held would hang.
        server.Stop();
        std::lock_guard lock(outMutex);
        out << "content_server stopped" << std::endl;
    } catch (const std::exception& e) {
        err << "content_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

} // namespace content_server
