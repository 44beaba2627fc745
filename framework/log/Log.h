#pragma once
// Static log facade of the whole system. Every call forwards to VovavAzuravLog,
// which hands the message to the installed log helper.

#include <string>
#include <string_view>

#include "framework/log/VovavAzuravLog.h"

namespace VovavAzurav {

class Log {
public:
    static void Debug(std::string_view message) { VovavAzuravLog::Debug(message); }
    static void Info(std::string_view message) { VovavAzuravLog::Info(message); }
    static void Warning(std::string_view message) { VovavAzuravLog::Warning(message); }
    static void Error(std::string_view message) { VovavAzuravLog::Error(message); }
    // Raises with the default helper: the calling callback ends here.
    static void Fatal(std::string_view message) { VovavAzuravLog::Fatal(message); }

    // Format forms (1 to 16 arguments): formatted with Utility::Text::Format only when a helper is set.
    template <class A1, class... Args>
    static void Debug(const char* format, const A1& a1, const Args&... args) {
        VovavAzuravLog::Debug(format, a1, args...);
    }
    template <class A1, class... Args>
    static void Info(const char* format, const A1& a1, const Args&... args) {
        VovavAzuravLog::Info(format, a1, args...);
    }
    template <class A1, class... Args>
    static void Warning(const char* format, const A1& a1, const Args&... args) {
        VovavAzuravLog::Warning(format, a1, args...);
    }
    template <class A1, class... Args>
    static void Error(const char* format, const A1& a1, const Args&... args) {
        VovavAzuravLog::Error(format, a1, args...);
    }
    template <class A1, class... Args>
    static void Fatal(const char* format, const A1& a1, const Args&... args) {
        VovavAzuravLog::Fatal(format, a1, args...);
    }

    // A false condition logs fatal "Assert Failed" (+ retStr), a line break and the call stack.
    static void Assert(bool condition);
    static void Assert(bool condition, std::string_view retStr);
};

} // namespace VovavAzurav
