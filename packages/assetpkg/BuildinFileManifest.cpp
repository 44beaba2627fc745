/*
 * Converts the list of bundle files between its JSON text and the struct. Parse is strict: one bad
 * entry rejects the whole text with an exception. LoadBuiltIn fetches the text through
 * engine::Resources and hands it to Parse, turning that exception into a log line and an empty
 * result.
 */
#include "packages/assetpkg/BuildinFileManifest.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/console/Debug.h"
#include "engine/scene/Resources.h"

namespace assetpkg {

BuildinFileManifest BuildinFileManifest::Parse(std::string_view json) {
    // With exceptions switched off, malformed JSON yields a discarded value, so syntax errors and
    // non-object roots end in the same std::runtime_error.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw std::runtime_error("BuildinFileManifest: not a JSON object");
    auto list = root.find("BuildinFiles");
    if (list == root.end() || !list->is_array())
        throw std::runtime_error("BuildinFileManifest: \"BuildinFiles\" must be an array");
    BuildinFileManifest out;
    for (const auto& item : *list) {
        // For an entry that is not an object, find returns end(), so it ends in the same throw as
        // a missing key.
        const auto text = [&](const char* key) {
            auto it = item.find(key);
            if (!item.is_object() || it == item.end() || !it->is_string())
                throw std::runtime_error(std::string("BuildinFileManifest: \"") + key + "\" must be a string");
            return it->get<std::string>();
        };
        out.BuildinFiles.push_back({text("PackageName"), text("FileName"), text("FileCRC32")});
    }
    return out;
}

std::string BuildinFileManifest::Serialize() const {
    // ordered_json keeps insertion order; plain json would sort the keys and put FileCRC32 first.
    nlohmann::ordered_json root;
    root["BuildinFiles"] = nlohmann::ordered_json::array();
    for (const auto& e : BuildinFiles) {
        nlohmann::ordered_json j;
        j["PackageName"] = e.PackageName;
        j["FileName"] = e.FileName;
        j["FileCRC32"] = e.FileCRC32;
        root["BuildinFiles"].push_back(std::move(j));
    }
    return root.dump(2) + "\n";
}

std::optional<BuildinFileManifest> BuildinFileManifest::LoadBuiltIn() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourceFileName);
    if (!text) return std::nullopt;
    try {
        return Parse(*text);
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
        return std::nullopt;
    }
}

} // namespace assetpkg
