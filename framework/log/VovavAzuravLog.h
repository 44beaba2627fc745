/*
 * Defines the log levels, the helper interface and the static calls that feed it. Each level has a
 * plain form that passes the text through untouched and a format form that builds the text first.
 * Both end in one Log call on the installed helper, and both do nothing when there is none.
 */
#pragma once
// Hands each message with its level to one replaceable log helper.

#include <memory>
#include <string>
#include <string_view>

#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

// The numbering differs from DefaultLogHelper::ELogLevel, where Info is 0 and Debug is 1, so
// convert between the two by name and not with a cast.
enum class VovavAzuravLogLevel : uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };
const char* EnumName(VovavAzuravLogLevel level);

class VovavAzuravLog {
public:
    class ILogHelper {
        ENGINE_INTERFACE(ILogHelper)
    public:
        // Needed because the log deletes helpers through a unique_ptr to this interface.
        virtual ~ILogHelper() = default;
        virtual void Log(VovavAzuravLogLevel level, std::string_view message) = 0;
    };

    // Stores the helper (the log takes ownership); null silences all logging, fatal included.
    static void SetLogHelper(std::unique_ptr<ILogHelper> logHelper);
    // The pointer is borrowed and stays valid until the next SetLogHelper call, which destroys the
    // old helper.
    static ILogHelper* GetLogHelper();

    static void Debug(std::string_view message) { Write(VovavAzuravLogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(VovavAzuravLogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(VovavAzuravLogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(VovavAzuravLogLevel::Error, message); }
    static void Fatal(std::string_view message) { Write(VovavAzuravLogLevel::Fatal, message); }

    // Needs at least one argument after the format, so a lone text picks the plain form and its
    // braces stay literal.
    template <class A1, class... Args>
    static void Debug(const char* format, const A1& a1, const Args&... args) {
        WriteFormat(VovavAzuravLogLevel::Debug, format, a1, args...);
    }
    template <class A1, class... Args>
    static void Info(const char* format, const A1& a1, const Args&... args) {
        WriteFormat(VovavAzuravLogLevel::Info, format, a1, args...);
    }
    template <class A1, class... Args>
    static void Warning(const char* format, const A1& a1, const Args&... args) {
        WriteFormat(VovavAzuravLogLevel::Warning, format, a1, args...);
    }
    template <class A1, class... Args>
    static void Error(const char* format, const A1& a1, const Args&... args) {
        WriteFormat(VovavAzuravLogLevel::Error, format, a1, args...);
    }
    template <class A1, class... Args>
    static void Fatal(const char* format, const A1& a1, const Args&... args) {
        WriteFormat(VovavAzuravLogLevel::Fatal, format, a1, args...);
    }

private:
    static void Write(VovavAzuravLogLevel level, std::string_view message);
    template <class... Args>
    static void WriteFormat(VovavAzuravLogLevel level, const char* format, const Args&... args) {
        ILogHelper* helper = GetLogHelper();
        if (helper == nullptr) return; // a silenced log formats nothing
        // The formatted text is a temporary that dies after this call, so a helper that keeps the
        // message must copy it.
        helper->Log(level, Utility::Text::Format(format, args...));
    }
};

} // namespace VovavAzurav
