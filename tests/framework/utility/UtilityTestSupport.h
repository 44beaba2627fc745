/*
 * Ties what a test needs from outside to the lifetime of an object. TempFolder builds its name
 * from the running test and the process id, so tests running side by side in different processes
 * get different folders. LogRecorder replaces the framework's log helper while it lives and does
 * not nest: the end of an inner recorder installs the default helper, not the outer recorder's.
 */
#pragma once
// Small fixtures for the utility tests: a temporary folder per test and a log recorder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/log/DefaultLogHelper.h"
#include "framework/log/VovavAzuravLog.h"

namespace utility_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("utility_") + (info ? info->test_suite_name() : "x") + "_" +
                                 (info ? info->name() : "x") + "_" + std::to_string(::getpid());
        m_path = std::filesystem::temp_directory_path() / name;
        // Clears what an earlier run under the same name may have left, so the folder starts
        // empty.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor, where a throw would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // Two owners of one folder would mean that the first to be destroyed deletes it under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The argument must not be absolute, because the path operator would then drop m_path and give
    // the argument alone.
    std::string operator/(const std::string& relative) const { return (m_path / relative).string(); }

    // Writes `content` to `relative`, making its folders.
    std::string Write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the content can be read
        // as soon as the path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

private:
    std::filesystem::path m_path;
};

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LogEntry {
    VovavAzurav::VovavAzuravLogLevel level;
    std::string message;
};

// Records every framework log message while it lives; the default helper comes back afterwards.
class LogRecorder {
public:
    LogRecorder() { VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<Helper>(m_entries)); }
    // Runs before m_entries is destroyed, so the installed helper does not keep a reference to a
    // dead vector.
    ~LogRecorder() { VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>()); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }

private:
    class Helper : public VovavAzurav::VovavAzuravLog::ILogHelper {
    public:
        explicit Helper(std::vector<LogEntry>& entries) : m_entries(entries) {}
        void Log(VovavAzurav::VovavAzuravLogLevel level, std::string_view message) override {
            // The view is copied into a string, as its text need not outlive the call.
            m_entries.push_back({level, std::string(message)});
        }

    private:
        std::vector<LogEntry>& m_entries;
    };
    std::vector<LogEntry> m_entries;
};

} // namespace utility_test
