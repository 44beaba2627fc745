// The content server's command line: options, the generated and the given server list, errors that name
// the bad input, and the --help text that documents the login.

#include "tools/content_server/lib/ServerCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/TempFolder.h"

namespace content_server {
namespace {

// The options go in as a command line would give them, then come back twice: straight from
// ParseArguments, and after MakeConfig has turned them into the config the server runs with.
TEST(ServerCommand, ParsesOptionsIntoAConfig) {
    std::string error;
    const auto options =
        ParseArguments({"--port",        "0",          "--root",      "/srv/content",
                        "--channel",     "mirel_pexa", "--server-ip", "10.1.2.3",
                        "--server-type", "1",          "--hotfix",    "false",
                        "--tex-num",     "4",          "--use-tex",   "blue",
                        "--game-port",   "20000",      "--fault",     "/mirel/Android/*=status:503,times:2",
                        "--quiet"},
                       error);
    ASSERT_TRUE(options) << error;
    // Port 0 is a real value here, not a missing one; the default port applies when --port is
    // absent, as the empty argument list further down shows.
    EXPECT_EQ(options->port, 0);
    EXPECT_TRUE(options->quiet);
    ASSERT_EQ(options->faults.size(), 1u);
    // A fault argument is cut at the '=': the path pattern before it becomes the key, and the rule
    // after it is parsed into fields, so times:2 ends up as Times == 2.
    EXPECT_EQ(options->faults[0].first, "/mirel/Android/*");
    EXPECT_EQ(options->faults[0].second.Times, 2);

    // The copy drops the root so that nothing below depends on a folder /srv/content existing on
    // the machine that runs the test.
    ServerOptions withoutRoot = *options;
    withoutRoot.root.clear();
    const ContentServerConfig config = MakeConfig(withoutRoot);
    EXPECT_EQ(config.Channel, "mirel_pexa");
    EXPECT_EQ(config.GameServerPort, 20000);
    // The generated list is JSON text. Reading it back into rows lets the test check field values
    // without tying itself to key order or spacing.
    const std::vector<ServerInfo> rows = CheckServerList(config.ServerList);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Platform, "Android");
    EXPECT_EQ(rows[0].ServerIp, "10.1.2.3");
    EXPECT_EQ(rows[0].ServerType, 1);
    EXPECT_FALSE(rows[0].IsOpenHotfix);
    EXPECT_EQ(rows[0].TexNum, 4);
    EXPECT_EQ(rows[0].UseTex, "blue");

    const auto defaults = ParseArguments({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, kDefaultPort);
    EXPECT_EQ(MakeConfig(*defaults).Channel, "");
}

// Each refused argument list is paired with a piece of text its error has to contain, so a user
// can tell which argument was wrong.
TEST(ServerCommand, RefusesBadArgumentsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* part; // of the error
    };
    // 70000 lies above 65535, the highest TCP port. "12ab" has to be refused whole instead of
    // being read as 12.
    const Case cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "70000"}, "--port"},
        {{"--port", "12ab"}, "12ab"},
        {{"--hotfix", "maybe"}, "maybe"},
        {{"--channel", "../x"}, "../x"},
        {{"--fault", "status:503"}, "--fault"},
        {{"--fault", "/x=teapot:1"}, "teapot"},
        {{"--server-list", "a.json", "--server-ip", "1.2.3.4"}, "exclude"},
        {{"--bogus"}, "--bogus"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so text left by an earlier refusal cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(ParseArguments(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
    }
}

// An accepted list may leave fields out or carry unknown ones such as Extra. Refused are text that
// does not parse, a top level that is not an array, a row that is not an object, and a field of
// the wrong type; rows are counted from 0, so the second one is "row 1".
TEST(ServerCommand, ChecksAGivenServerListAsTheClientMapsIt) {
    test_support::TempFolder folder;
    struct Case {
        const char* text;
        const char* part; // of the error; null: accepted
    };
    const Case cases[] = {
        {R"([{"Platform":"Android","ServerIp":"1.2.3.4","ServerType":1,"IsOpenHotfix":true,"TexNum":2,"UseTex":"a"}])",
         nullptr},
        {R"([{"Platform":"Android"}, {"Platform":"iOS","Extra":1}])", nullptr},
        {"[", "not JSON"},
        {R"({"Platform":"Android"})", "not a JSON array"},
        {R"([1])", "row 0"},
        {R"([{"Platform":"Android"},{"ServerType":"one"}])", "row 1"},
    };
    for (const Case& c : cases) {
        const auto file = folder.Write("list.json", c.text);
        ServerOptions options;
        options.serverListFile = file;
        if (!c.part) {
            // An accepted file is passed on character for character, not written anew from the
            // parsed rows.
            EXPECT_EQ(MakeConfig(options).ServerList, c.text);
            continue;
        }
        try {
            MakeConfig(options);
            // Reached when nothing was thrown. It records a failure without leaving the test, so
            // the remaining texts are still tried.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message has to name the file as well as what is wrong inside it.
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.part), std::string::npos) << message;
        }
    }
    ServerOptions missing;
    missing.serverListFile = folder.path() / "missing.json";
    EXPECT_THROW(MakeConfig(missing), std::runtime_error);
}

// Three exit codes are told apart: 0 for help, 2 for arguments that do not parse, and 1 for a run
// that fails after its arguments were accepted.
TEST(ServerCommand, HelpDocumentsTheEndpointsAndBadArgumentsExitWithTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(RunMain({"--help"}, out, err), 0);
    for (const char* part : {"/ServerPathJson/<channel>.txt", "POST /login", "\"account\"", "\"serverPort\"",
                             "listening on 127.0.0.1:<port>", "--fault", "mirel/Android"}) {
        EXPECT_NE(out.str().find(part), std::string::npos) << part;
    }
    std::ostringstream out2, err2;
    EXPECT_EQ(RunMain({"--nope"}, out2, err2), 2);
    EXPECT_NE(err2.str().find("unknown argument '--nope'"), std::string::npos);
    std::ostringstream out3, err3;
    // These arguments are well formed, so the failure comes from the folder that does not exist,
    // and RunMain returns instead of starting to serve.
    EXPECT_EQ(RunMain({"--root", "/definitely/not/here", "--port", "0"}, out3, err3), 1);
    EXPECT_NE(err3.str().find("/definitely/not/here"), std::string::npos);
}

} // namespace
} // namespace content_server
