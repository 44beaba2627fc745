#pragma once
// The engine's console: normal, warning and error channels, and the
// log-message event. Messages logged on other threads reach the event on the
// main thread at the next frame.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* ToString(LogType type);

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // An exception-type message: "<Type>: <what>" with the exception's stack text.
    static void LogException(const std::exception& e);
    static void LogException(std::string_view message, std::string_view stackTrace);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Whether the console accepts messages at all.
    static bool logEnabled();
    static void SetLogEnabled(bool value);

    // Where console lines go; by default, standard output. Null restores the default. The sink is called
    // on the thread that logs, so it must be thread-safe.
    using Sink = std::function<void(LogType, const std::string& message)>;
    static void SetSink(Sink sink);
    static void SetSinkQuiet(bool quiet); // drop lines instead of printing them (tests)

    // The main thread (the one that runs frames); set by the frame loop.
    static void SetMainThread();
    static bool IsMainThread();
    // Raises the event for messages queued by other threads; called by the frame loop.
    static void DeliverQueued();

    // The current call stack as text, one frame a line.
    static std::string StackTrace(int skipFrames = 1);
    // "Namespace.Type" of an exception object, as it appears in exception messages.
    static std::string ExceptionTypeName(const std::exception& e);
};

} // namespace engine
