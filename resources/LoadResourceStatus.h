#pragma once
// Status codes of the callback-style asset loads.

#include <cstdint>

namespace VovavAzurav {

enum class LoadResourceStatus : std::uint8_t {
    Success = 0,
    NotExist = 1, // the location's information record carries an error: the package does not know it
    NotReady = 2, // the handle failed or holds no asset
    DependencyError = 3,
    TypeError = 4,
    AssetError = 5,
};

} // namespace VovavAzurav
