/*
 * Turns resource names into files under the data folder and reads them as object templates or as
 * text. Both loaders put a name through the same check before they build a path from it. Templates
 * are built once and kept in one map that owns them, so a repeated request returns the same
 * object, while text is read from disk on each call. UnloadAll empties that map.
 */
#include "engine/scene/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/console/Debug.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

constexpr const char* kTemplateExtension = ".json";
constexpr const char* kTextExtension = ".txt";

// The transparent std::less<> lets find take a string_view without building a string first.
std::map<std::string, std::unique_ptr<GameObject>, std::less<>>& Templates() {
    static std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
    return templates;
}

// A name may not reach outside the resources folder: no absolute paths, no "..", no empty parts.
bool IsResourceName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string_view::npos) {
        return false;
    }
    // Checks the parts between slashes one by one: "ui/../x" passes "ui", then fails at "..".
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::filesystem::path ResourcePath(std::string_view relative) {
    return std::filesystem::path(Application::dataPath()) / Resources::kFolderName / std::string(relative);
}

} // namespace

GameObject* Resources::LoadTemplate(std::string_view name) {
    auto& templates = Templates();
    // Looked up before the name check, since only names that passed it are ever stored.
    if (auto it = templates.find(name); it != templates.end()) return it->second.get();
    if (!IsResourceName(name)) {
        Debug::LogError("Resources: '" + std::string(name) + "' is not a resource name");
        return nullptr;
    }
    const std::filesystem::path file = ResourcePath(std::string(name) + kTemplateExtension);
    std::unique_ptr<GameObject> root;
    try {
        root = SceneFile::BuildTemplate(SceneFile::ReadJson(file), file.string());
    } catch (const std::exception& e) {
        Debug::LogError("Resources: template '" + std::string(name) + "' could not be loaded: " + e.what());
        return nullptr;
    }
    GameObject* result = root.get();
    // Only a finished build is stored, so a name that failed is read from disk again at the next
    // request.
    templates.emplace(std::string(name), std::move(root));
    return result;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (!IsResourceName(name)) {
        Debug::LogError("Resources: '" + std::string(name) + "' is not a resource name");
        return std::nullopt;
    }
    std::string relative(name);
    // "notes" becomes "notes.txt", while "list.csv" stays as it is.
    if (!std::filesystem::path(relative).has_extension()) relative += kTextExtension;
    const std::filesystem::path file = ResourcePath(relative);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void Resources::UnloadAll() {
    // Moved out first: a destructor that loads a resource must not see a half-cleared cache.
    auto templates = std::move(Templates());
    Templates().clear();
    // A template loaded by a destructor during this clear lands in the shared map and stays
    // cached.
    templates.clear();
}

} // namespace engine
