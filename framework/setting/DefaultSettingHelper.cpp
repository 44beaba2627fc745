/*
 * Keeps named settings in memory and carries them to and from one file. Awake must run first,
 * since it sets the path that Load and Save use and starts an empty store. Load streams the file
 * through the serializer straight into m_Settings, while Save builds the whole image in memory,
 * writes it to a temporary file and renames that over the old one. The getters and setters work on
 * m_Settings alone, so a change reaches the disk only with the next Save. Load and Save turn
 * standard exceptions into a warning and a false result.
 */
#include "framework/setting/DefaultSettingHelper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/app/Application.h"
#include "framework/log/Log.h"
#include "framework/serializer/BinaryStream.h"
#include "framework/utility/UtilityPath.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::DefaultSettingHelper, "VovavAzurav.DefaultSettingHelper",
                     VovavAzurav::SettingHelperBase)

namespace {

constexpr mode_t SettingFileMode = 0644;

// Reads errno, so it must follow the failed call before anything else can change that value.
[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " '" + path + "'");
}

// Writes `bytes` to `path` (created or truncated) and pushes them to the disk before returning.
void WriteDurably(const std::string& path, const std::string& bytes) {
    // O_TRUNC empties a temporary file left by an interrupted save, so no old bytes trail the new
    // ones.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, SettingFileMode);
    if (fd < 0) ThrowErrno("Can not create", path);
    std::size_t written = 0;
    // One write may take fewer bytes than asked. With 10 bytes of which the first call takes 4,
    // the next starts at offset 4 and asks for 6.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // A signal arrived before any byte was taken, so the same range is tried again.
            if (errno == EINTR) continue;
            // close may overwrite errno, so the cause of the failed write is saved and put back
            // for the exception.
            const int error = errno;
            ::close(fd);
            errno = error;
            ThrowErrno("Can not write", path);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the caller renames the file; otherwise a power loss
    // could leave the new name on incomplete content.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        ThrowErrno("Can not flush", path);
    }
    // close can still report a write error. The descriptor is not closed again after a failure.
    if (::close(fd) != 0) ThrowErrno("Can not close", path);
}

// Makes a rename in `folder` survive a power loss; a folder that can not be opened is left as it is.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// The serializer is left out because its read callback holds a reference to the other object's
// store; sharing it would load into that object.
DefaultSettingHelper::DefaultSettingHelper(const DefaultSettingHelper& other)
    : SettingHelperBase(other), m_FilePath(other.m_FilePath), m_Settings(other.m_Settings) {}

void DefaultSettingHelper::Awake() {
    const std::filesystem::path joined =
        std::filesystem::path(engine::Application::persistentDataPath()) / SettingFileName;
    m_FilePath = Utility::Path::GetRegularPath(joined.string()).value_or(std::string());
    // Assigning keeps m_Settings at the same address, which the serializer's callback refers to.
    m_Settings = DefaultSetting();
    m_Serializer.reset();
    EnsureSerializer();
}

// Does nothing when a serializer exists, so Load and Save can call it each time, also on a copy
// that has none yet.
void DefaultSettingHelper::EnsureSerializer() {
    if (m_Serializer) return;
    m_Serializer = std::make_unique<DefaultSettingSerializer>();
    DefaultSettingSerializer::RegisterCallbacks(*m_Serializer, m_Settings);
}

bool DefaultSettingHelper::Load() {
    EnsureSerializer();
    std::error_code error;
    // The error_code form does not throw, which matters because this check stands outside the try
    // block.
    if (!std::filesystem::exists(m_FilePath, error)) return true;
    try {
        std::ifstream file(m_FilePath, std::ios::binary);
        if (!file) throw std::system_error(errno, std::generic_category(), "Can not open '" + m_FilePath + "'");
        // The result is not needed, as the registered callback fills m_Settings itself.
        m_Serializer->Deserialize(file);
        return true;
    } catch (const std::exception& e) {
        Log::Warning("Load settings failure with exception '{0}'.", e);
        KeepDamagedFile();
        return false;
    }
}

// Copies rather than moves, so the original stays in place. An earlier kept copy is overwritten,
// and a failed copy only warns, so Load still returns false normally.
void DefaultSettingHelper::KeepDamagedFile() {
    // The next save replaces the file, and with it whatever the damage hid from the store.
    const std::string damagedPath = m_FilePath + DamagedFileSuffix;
    try {
        std::filesystem::copy_file(m_FilePath, damagedPath, std::filesystem::copy_options::overwrite_existing);
        Log::Warning("Damaged settings file is kept as '{0}'.", damagedPath);
    } catch (const std::exception& e) {
        Log::Warning("Can not keep damaged settings file as '{0}' with exception '{1}'.", damagedPath, e);
    }
}

bool DefaultSettingHelper::Save() {
    EnsureSerializer();
    const std::string temporaryPath = m_FilePath + TemporaryFileSuffix;
    try {
        // Serializing into memory first means a failure here leaves both files on disk untouched.
        std::ostringstream buffer(std::ios::binary);
        if (!m_Serializer->Serialize(buffer, m_Settings)) throw StreamWriteException();
        WriteDurably(temporaryPath, buffer.str());
        ReplaceSettingFile(temporaryPath, m_FilePath);
        return true;
    } catch (const std::exception& e) {
        Log::Warning("Save settings failure with exception '{0}'.", e);
        std::error_code ignored;
        // Clears away a partial temporary file; the error_code form neither throws nor minds a
        // file that was never created.
        std::filesystem::remove(temporaryPath, ignored);
        return false;
    }
}

// Both paths lie in one folder, as rename can not cross file systems. The folder is synced
// afterwards because the rename changes its entries, not the file's data.
void DefaultSettingHelper::ReplaceSettingFile(const std::string& temporaryPath, const std::string& filePath) {
    std::filesystem::rename(temporaryPath, filePath);
    SyncFolder(std::filesystem::path(filePath).parent_path());
}

// Always holds a list, which is empty for an empty store.
std::optional<std::vector<std::string>> DefaultSettingHelper::GetAllSettingNames() const {
    return m_Settings.GetAllSettingNames();
}
void DefaultSettingHelper::GetAllSettingNames(std::vector<std::string>* results) const {
    m_Settings.GetAllSettingNames(results);
}
bool DefaultSettingHelper::HasSetting(const std::string& settingName) const {
    return m_Settings.HasSetting(settingName);
}
bool DefaultSettingHelper::RemoveSetting(const std::string& settingName) {
    return m_Settings.RemoveSetting(settingName);
}
void DefaultSettingHelper::RemoveAllSettings() { m_Settings.RemoveAllSettings(); }
bool DefaultSettingHelper::GetBool(const std::string& settingName) const { return m_Settings.GetBool(settingName); }
bool DefaultSettingHelper::GetBool(const std::string& settingName, bool defaultValue) const {
    return m_Settings.GetBool(settingName, defaultValue);
}
void DefaultSettingHelper::SetBool(const std::string& settingName, bool value) {
    m_Settings.SetBool(settingName, value);
}
int DefaultSettingHelper::GetInt(const std::string& settingName) const { return m_Settings.GetInt(settingName); }
int DefaultSettingHelper::GetInt(const std::string& settingName, int defaultValue) const {
    return m_Settings.GetInt(settingName, defaultValue);
}
void DefaultSettingHelper::SetInt(const std::string& settingName, int value) { m_Settings.SetInt(settingName, value); }
float DefaultSettingHelper::GetFloat(const std::string& settingName) const { return m_Settings.GetFloat(settingName); }
float DefaultSettingHelper::GetFloat(const std::string& settingName, float defaultValue) const {
    return m_Settings.GetFloat(settingName, defaultValue);
}
void DefaultSettingHelper::SetFloat(const std::string& settingName, float value) {
    m_Settings.SetFloat(settingName, value);
}
std::optional<std::string> DefaultSettingHelper::GetString(const std::string& settingName) const {
    return m_Settings.GetString(settingName);
}
std::string DefaultSettingHelper::GetString(const std::string& settingName, const std::string& defaultValue) const {
    return m_Settings.GetString(settingName, defaultValue);
}
void DefaultSettingHelper::SetString(const std::string& settingName, const std::string& value) {
    m_Settings.SetString(settingName, value);
}

// An absent name warns in GetString and is then parsed as an empty text.
std::unique_ptr<engine::Reflected> DefaultSettingHelper::GetObject(const engine::Type* objectType,
                                                                   const std::string& settingName) const {
    return Utility::Json::ToObject(objectType, GetString(settingName).value_or(std::string()));
}

// Checking first avoids the absent-name warning and hands the default's ownership back to the
// caller. A setting that exists but can not be parsed does not fall back to the default, which is
// destroyed.
std::unique_ptr<engine::Reflected>
DefaultSettingHelper::GetObject(const engine::Type* objectType, const std::string& settingName,
                                std::unique_ptr<engine::Reflected> defaultValue) const {
    if (!m_Settings.HasSetting(settingName)) return defaultValue;
    return GetObject(objectType, settingName);
}

void DefaultSettingHelper::SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) {
    SetString(settingName, Utility::Json::ToJson(obj));
}

} // namespace VovavAzurav
