#pragma once
// The default log helper: one colour-tagged console line per message on the
// engine channel of its level; the fatal level raises instead of writing.

#include <cstdint>
#include <string_view>

#include "engine/core/Type.h"
#include "framework/log/VovavAzuravLog.h"

namespace VovavAzurav {

class DefaultLogHelper : public engine::Reflected, public VovavAzuravLog::ILogHelper {
    ENGINE_TYPE(DefaultLogHelper)
public:
    enum class ELogLevel : int32_t { Info = 0, Debug = 1, Assert = 2, Warning = 3, Error = 4, Exception = 5 };
    static constexpr ELogLevel FilterLevel = ELogLevel::Info; // messages below it are dropped
    static constexpr size_t StringBuilderCapacity = 1024;     // initial capacity of each thread's line buffer

    // Writes (or, for Fatal, raises) one line; a level outside the five raises VovavAzuravException.
    void Log(VovavAzuravLogLevel level, std::string_view message) override;

private:
    static void LogImp(ELogLevel type, std::string_view logString);
};

} // namespace VovavAzurav
