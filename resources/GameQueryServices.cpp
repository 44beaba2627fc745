/*
 * Answers the package system's built-in-file query by forwarding its arguments to
 * StreamingAssetsHelper.
 */
#include "resources/GameQueryServices.h"

#include "resources/StreamingAssetsHelper.h"

namespace VovavAzurav {

bool GameQueryServices::Query(std::string_view packageName, std::string_view fileName, std::string_view fileCRC) {
    return StreamingAssetsHelper::FileExists(packageName, fileName, fileCRC);
}

} // namespace VovavAzurav
