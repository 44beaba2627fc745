/*
 * Feeds the manifest parser one valid document and many spoiled variants of it, and checks the
 * name and version rules it relies on. ValidManifest is the common starting point: the round-trip
 * test parses it as it is, and the refusal test changes a new copy for each case before parsing
 * the dumped text. Lookups, dependency order and serialization are checked on the parsed result.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "packages/assetpkg/Manifest.h"

namespace {

using assetpkg::PackageManifest;

// These have the shape of a SHA-256 in lower-case hex but belong to no real content. Parsing works
// on the text alone, so it is enough that the bundle name and the sha256 field agree.
const std::string kSha(64, 'a');
const std::string kSha2(64, 'b');

// Returns a new document on each call, so a case can spoil its copy without affecting the next.
// The first asset has no address or tags and the second has both, which makes the valid form cover
// present and absent optional fields. The second bundle depends on the first.
nlohmann::json ValidManifest() {
    return {{"format", 1},
            {"package", "DefaultPackage"},
            {"version", "1.0"},
            {"bundles",
             {{{"name", "common_" + kSha + ".bundle"},
               {"size", 10},
               {"sha256", kSha},
               {"crc32", "0a0b0c0d"},
               {"kind", "assets"},
               {"dependencies", nlohmann::json::array()}},
              {{"name", "ui_" + kSha2 + ".bundle"},
               {"size", 20},
               {"sha256", kSha2},
               {"crc32", "00000001"},
               {"kind", "code"},
               {"dependencies", {"common_" + kSha + ".bundle"}}}}},
            {"assets",
             {{{"path", "Assets/B.txt"}, {"type", "engine.TextAsset"}, {"bundle", "common_" + kSha + ".bundle"}},
              {{"path", "Assets/A.prefab"},
               {"address", "A"},
               {"type", "engine.GameObject"},
               {"bundle", "ui_" + kSha2 + ".bundle"},
               {"tags", {"PRELOAD"}}}}}};
}

TEST(PlainFileName, AcceptsOnlyPlainNames) {
    struct Case {
        std::string name;
        bool plain;
    };
    // The NUL case passes its length explicitly; built from the literal alone, the string would
    // end at the NUL and become the acceptable name "a". The last two rows fix the length limit:
    // 160 characters pass, 161 do not.
    const Case cases[] = {
        {"common_ab.bundle", true},
        {"DefaultPackage", true},
        {"1.0-rc_2", true},
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"a..b", false},
        {".hidden", false},
        {"a b", false},
        {std::string("a\0b", 3), false},
        {"%2e%2e", false},
        {"name?x=1", false},
        {std::string(161, 'a'), false},
        {std::string(160, 'a'), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assetpkg::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(PlainFileName, VersionFileReadsItsFirstLineOnly) {
    EXPECT_EQ(assetpkg::ParseVersionFile("1.2.3\n"), "1.2.3");
    // Surrounding blanks and the carriage return are trimmed before the name check, so files with
    // either line ending give the same version.
    EXPECT_EQ(assetpkg::ParseVersionFile("  1.2.3 \r\nsecond"), "1.2.3");
    EXPECT_EQ(assetpkg::ParseVersionFile("../../etc"), std::nullopt);
    EXPECT_EQ(assetpkg::ParseVersionFile(""), std::nullopt);
    // A bad version is refused whole, not cut back to its acceptable start "1.0".
    EXPECT_EQ(assetpkg::ParseVersionFile("1.0/evil"), std::nullopt);
}

TEST(PackageManifest, ParsesTheDocumentedFormAndRoundTrips) {
    const PackageManifest m = PackageManifest::Parse(ValidManifest().dump());
    EXPECT_EQ(m.PackageName, "DefaultPackage");
    ASSERT_EQ(m.Bundles.size(), 2u);
    EXPECT_EQ(m.Bundles[1].Kind, assetpkg::BundleKind::Code);
    // The text is read as hexadecimal, so "0a0b0c0d" keeps its leading zero only in the string
    // form.
    EXPECT_EQ(m.Bundles[0].Crc32Value(), 0x0a0b0c0du);
    // Manifest order is kept; addresses win over paths; the bundle of a path is answered.
    EXPECT_EQ(m.AssetPaths(), (std::vector<std::string>{"Assets/B.txt", "Assets/A.prefab"}));
    ASSERT_NE(m.FindAsset("A"), nullptr);
    EXPECT_EQ(m.FindAsset("A")->Path, "Assets/A.prefab");
    EXPECT_EQ(m.BundleOfAssetPath("Assets/A.prefab"), "ui_" + kSha2 + ".bundle");
    EXPECT_EQ(m.BundleOfAssetPath("Assets/None"), std::nullopt);
    // Dependencies come before the bundle that needs them.
    const auto chain = m.BundleWithDependencies("ui_" + kSha2 + ".bundle");
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->FileName, "common_" + kSha + ".bundle");
    EXPECT_EQ(chain[1]->FileName, "ui_" + kSha2 + ".bundle");

    const PackageManifest again = PackageManifest::Parse(m.Serialize());
    // Compares two serialized texts instead of the input, because the property needed is that
    // parsing and writing again changes nothing more.
    EXPECT_EQ(again.Serialize(), m.Serialize());
    EXPECT_EQ(again.Assets[1].Tags, std::vector<std::string>{"PRELOAD"});
}

TEST(PackageManifest, RefusesUnsafeOrInconsistentContent) {
    // Pairs a label for the failure message with an edit to a valid document.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
    };
    // An edit may break more than one rule: renaming the first bundle also leaves the asset and
    // the dependency that name it without a target. The cases therefore ask for a refusal, not for
    // a particular message.
    const Case cases[] = {
        {"separator in a file name", [](auto& j) { j["bundles"][0]["name"] = "../common_" + kSha + ".bundle"; }},
        {"backslash in a file name", [](auto& j) { j["bundles"][0]["name"] = "x\\common_" + kSha + ".bundle"; }},
        {"name without its digest", [](auto& j) { j["bundles"][0]["name"] = "common.bundle"; }},
        {"digest not hex", [](auto& j) { j["bundles"][0]["sha256"] = std::string(64, 'z'); }},
        {"upper-case digest", [](auto& j) { j["bundles"][0]["sha256"] = std::string(64, 'A'); }},
        {"bad crc", [](auto& j) { j["bundles"][0]["crc32"] = "123"; }},
        {"unknown kind", [](auto& j) { j["bundles"][0]["kind"] = "exe"; }},
        {"negative size", [](auto& j) { j["bundles"][0]["size"] = -1; }},
        {"unlisted dependency", [](auto& j) { j["bundles"][1]["dependencies"] = {"other_" + kSha + ".bundle"}; }},
        {"asset in unlisted bundle", [](auto& j) { j["assets"][0]["bundle"] = "nope.bundle"; }},
        {"duplicate path", [](auto& j) { j["assets"][1]["path"] = "Assets/B.txt"; }},
        {"duplicate bundle", [](auto& j) { j["bundles"][1] = j["bundles"][0]; }},
        {"climbing asset path", [](auto& j) { j["assets"][0]["path"] = "Assets/../../x"; }},
        {"absolute asset path", [](auto& j) { j["assets"][0]["path"] = "/etc/passwd"; }},
        {"version with a separator", [](auto& j) { j["version"] = "1/2"; }},
        {"other format", [](auto& j) { j["format"] = 2; }},
        {"missing assets", [](auto& j) { j.erase("assets"); }},
    };
    for (const auto& c : cases) {
        nlohmann::json j = ValidManifest();
        c.change(j);
        EXPECT_THROW(PackageManifest::Parse(j.dump()), std::runtime_error) << c.what;
    }
    // The JSON library's parse error does not derive from std::runtime_error, so Parse has to
    // translate it for callers that catch only that type.
    EXPECT_THROW(PackageManifest::Parse("not json"), std::runtime_error);
}

} // namespace
