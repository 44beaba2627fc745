/*
 * Checks the client's command-line options: which values reach the options struct, how bad input
 * is worded in the error text, that the usage text mentions the options, and that applying a
 * missing data folder fails. The parsing tests go through one helper that builds a C-style
 * argument list, and a refusal is judged by a false result plus a fragment of the error string.
 */
#include "app/ClientOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the arguments by value because argv needs writable char pointers: they point into this
// copy and last only until the call returns. "client" goes in first, before a pointer is taken,
// since inserting may move the strings.
bool Parse(std::vector<std::string> args, client::ClientOptions& options, std::string& error) {
    args.insert(args.begin(), "client");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return client::ParseClientOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(ClientOptions, ParsesEveryOption) {
    client::ClientOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--data", "d", "--persistent", "p", "--cache", "c", "--frames", "12", "--fixed-step", "0.5",
                       "--editor"},
                      o, error))
        << error;
    EXPECT_EQ(o.dataPath, "d");
    EXPECT_EQ(o.persistentPath, "p");
    EXPECT_EQ(o.cachePath, "c");
    EXPECT_EQ(o.frames, 12);
    EXPECT_FLOAT_EQ(o.fixedStep, 0.5f);
    EXPECT_TRUE(o.editor);
}

TEST(ClientOptions, BadInputIsNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string errorPart;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "'ten'"},
        {{"--frames", "-3"}, "'-3'"},
        {{"--fixed-step", "0"}, "'0'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--oss-path", "ftp://x/"}, "'ftp://x/'"},
    };
    for (const auto& c : cases) {
        client::ClientOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.errorPart;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(ClientOptions, UsageListsEveryOption) {
    const std::string usage = client::ClientUsage();
    for (const char* option : {"--data", "--persistent", "--cache", "--frames", "--fixed-step", "--editor", "--oss-path", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(ClientOptions, AMissingDataFolderIsRefused) {
    client::ClientOptions o;
    o.dataPath = "/nonexistent/client-data";
    std::string error;
    EXPECT_FALSE(client::ApplyClientOptions(o, error));
    EXPECT_NE(error.find("/nonexistent/client-data"), std::string::npos);
}

} // namespace
