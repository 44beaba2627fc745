/*
 * Connects the engine's log event to the UI module: the constructor's subscription feeds
 * LogHandler, which filters by type and hands the formatted text to the owner as the new window's
 * user data.
 */
#include "ui/window/ErrorLogger.h"

#include "engine/app/Application.h"
#include "ui/window/LogUI.h"
#include "ui/window/UIModule.h"

namespace VovavAzurav {

ErrorLogger::ErrorLogger(UIModule& owner) : m_owner(&owner) {
    m_subscription = engine::Application::logMessageReceived().Add(
        [this](const std::string& condition, const std::string& stacktrace, engine::LogType type) {
            LogHandler(condition, stacktrace, type);
        });
}

void ErrorLogger::Dispose() {
    if (m_subscription == 0) return;
    engine::Application::logMessageReceived().Remove(m_subscription);
    m_subscription = 0;
}

void ErrorLogger::LogHandler(const std::string& condition, const std::string& stacktrace, engine::LogType type) {
    if (type != engine::LogType::Exception) return;
    // The owner is looked up again for each message, so an exception logged once it is gone opens
    // nothing.
    UIModule* owner = m_owner.Get();
    if (owner == nullptr) return;
    owner->ShowUIAsync<LogUI>(FormatError(condition, stacktrace));
}

std::string ErrorLogger::FormatError(const std::string& condition, const std::string& stacktrace) {
    return "客户端报错, \n#内容#：---" + condition + " \n#位置#：---" + stacktrace;
}

} // namespace VovavAzurav
