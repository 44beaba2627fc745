#pragma once
// Opens the error-log window LogUI for every exception that reaches the engine's log, with the message and
// stack trace. Subscribed while it lives (or until Dispose). The engine raises the log event on the main
// thread only, which the window stack needs.

#include <string>

#include "engine/console/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace VovavAzurav {

class UIModule;

class ErrorLogger {
public:
    // Subscribes to the engine's log-message event; windows open through `owner`.
    explicit ErrorLogger(UIModule& owner);
    ~ErrorLogger() { Dispose(); }
    ErrorLogger(const ErrorLogger&) = delete;
    ErrorLogger& operator=(const ErrorLogger&) = delete;

    // Unsubscribes; a second call does nothing.
    void Dispose();
    // Ignores every log type but Exception; an exception opens LogUI asynchronously with FormatError's text.
    void LogHandler(const std::string& condition, const std::string& stacktrace, engine::LogType type);
    // "客户端报错, " line break "#内容#：---" condition " " line break "#位置#：---" stack trace.
    static std::string FormatError(const std::string& condition, const std::string& stacktrace);

private:
    engine::Ref<UIModule> m_owner;
    engine::EventHandle m_subscription = 0; // 0 once disposed
};

} // namespace VovavAzurav
