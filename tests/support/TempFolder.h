#pragma once
// A fresh folder under the system's temporary folder, removed with its content at the end of its scope.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

class TempFolder {
public:
    TempFolder(); // throws std::runtime_error when no folder can be made
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    // Writes `content` to a file under the folder, making its sub-folders; returns the file's path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view content) const;
    // A file's content; none when it does not exist.
    std::optional<std::string> Read(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_path;
};

} // namespace test_support
