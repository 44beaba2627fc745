/*
 * Answers whether a package ships a file, from a table that leads from package name to file name
 * to manifest element. FileExists fills the table through Init on first use, and Reset clears the
 * flag and the table together so that they stay in step.
 */
#include "resources/StreamingAssetsHelper.h"

#include "resources/GameQueryServices.h"

namespace VovavAzurav {

std::unordered_map<std::string, StreamingAssetsHelper::PackageQuery>& StreamingAssetsHelper::Packages() {
    // Built on the first call, so the table does not depend on the initialization order of other
    // statics.
    static std::unordered_map<std::string, PackageQuery> packages(InitialPackageCapacity);
    return packages;
}

bool StreamingAssetsHelper::FileExists(std::string_view packageName, std::string_view fileName,
                                       std::string_view fileCRC32) {
    if (!_isInit) Init();
    auto& packages = Packages();
    auto package = packages.find(std::string(packageName));
    if (package == packages.end()) return false;
    auto element = package->second.Elements.find(std::string(fileName));
    if (element == package->second.Elements.end()) return false;
    // With the switch off, fileCRC32 is ignored and the name alone decides.
    if (GameQueryServices::CompareFileCRC) return element->second.FileCRC32 == fileCRC32;
    return true;
}

void StreamingAssetsHelper::Init() {
    if (_isInit) return;
    // Set first: a missing manifest is not looked for again.
    _isInit = true;
    const auto manifest = assetpkg::BuildinFileManifest::LoadBuiltIn();
    if (!manifest) return;
    auto& packages = Packages();
    for (const auto& element : manifest->BuildinFiles)
        packages[element.PackageName].Elements.try_emplace(element.FileName, element);
}

void StreamingAssetsHelper::Reset() {
    _isInit = false;
    Packages().clear();
}

} // namespace VovavAzurav
