#pragma once
// Where an asset location stands, as IResourceManager::HasAsset answers it.

#include <cstdint>

namespace VovavAzurav {

enum class HasAssetResult : std::uint8_t {
    NotExist = 0,           // the package does not know the location (or rejects it)
    AssetOnline = 1,        // known, but a bundle it needs must be downloaded first
    AssetOnDisk = 2,        // known and loadable from local files
    AssetOnFileSystem = 3,  // not answered by this system
    BinaryOnDisk = 4,       // not answered by this system
    BinaryOnFileSystem = 5, // not answered by this system
    Valid = 6,              // not answered by this system (kept for its value)
};

} // namespace VovavAzurav
