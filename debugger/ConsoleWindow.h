#pragma once
// The debugger's console page: records every message of the engine's log-message event into a bounded
// queue of pooled records, counts them by level and shows them as a filterable, colour-coded list with
// the selected record's message and stack trace. Its five switches persist under "Debugger.Console.*".

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "debugger/DebuggerModule.h"
#include "engine/console/Debug.h"
#include "engine/core/Event.h"
#include "engine/gui/Color32.h"
#include "engine/scene/Settings.h"
#include "framework/memory/IMemory.h"

namespace VovavAzurav {

// One recorded log message; comes from and goes back to MemoryPool.
class DebuggerModule::LogNode : public engine::Reflected, public IMemory {
    ENGINE_TYPE(LogNode)
public:
    // A record from the pool, stamped with the current UTC time and the engine's frame count.
    static LogNode* Create(engine::LogType logType, std::string logMessage, std::string stackTrack);

    std::chrono::system_clock::time_point LogTime() const { return m_LogTime; } // when it was received
    int LogFrameCount() const { return m_LogFrameCount; }
    engine::LogType LogType() const { return m_LogType; }
    const std::string& LogMessage() const { return m_LogMessage; }
    const std::string& StackTrack() const { return m_StackTrack; } // as the log event gave it

    void Clear() override;

private:
    std::chrono::system_clock::time_point m_LogTime{};
    int m_LogFrameCount = 0;
    engine::LogType m_LogType = engine::LogType::Error; // 0, the level of a cleared record
    std::string m_LogMessage;
    std::string m_StackTrack;
};

class DebuggerModule::ConsoleWindow : public IDebuggerWindow {
public:
    static constexpr int DefaultMaxLine = 100;     // records kept
    static constexpr float ToggleWidth = 90;       // GUI units
    static constexpr float ClearButtonWidth = 100; // GUI units
    static constexpr float StackViewHeight = 100;  // GUI units
    static constexpr engine::Color32 DefaultInfoColor{255, 255, 255, 255};
    static constexpr engine::Color32 DefaultWarningColor{255, 235, 4, 255};
    static constexpr engine::Color32 DefaultErrorColor{255, 0, 0, 255};
    static constexpr engine::Color32 DefaultFatalColor{178, 51, 51, 255};
    static constexpr const char* LockScrollKey = "Debugger.Console.LockScroll";
    static constexpr const char* InfoFilterKey = "Debugger.Console.InfoFilter";
    static constexpr const char* WarningFilterKey = "Debugger.Console.WarningFilter";
    static constexpr const char* ErrorFilterKey = "Debugger.Console.ErrorFilter";
    static constexpr const char* FatalFilterKey = "Debugger.Console.FatalFilter";

    ConsoleWindow() = default;
    // Unsubscribes and frees the records.
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    // Scene settings: "m_LockScroll", "m_MaxLine", the four filters and the four colours (each
    // [r, g, b, a] bytes or a colour text such as "#ffeb04ff").
    void LoadSettings(const engine::Settings& settings);

    // Fetches SettingModule ("Setting component is invalid." is fatal), subscribes to the log and reads
    // the five switches.
    void Initialize(const std::vector<std::any>& args) override;
    // Unsubscribes, then empties the list.
    void Shutdown() override;
    void OnEnter() override {}
    void OnLeave() override {}
    // Stores each switch that changed since it was last stored.
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDraw() override;

    // Empties the list; the records are freed, not given back to the pool.
    void Clear();
    // Recounts the records by level.
    void RefreshCount();

    bool LockScroll() const { return m_LockScroll; }
    void SetLockScroll(bool value) { m_LockScroll = value; }
    int MaxLine() const { return m_MaxLine; }
    void SetMaxLine(int value) { m_MaxLine = value; }
    bool InfoFilter() const { return m_InfoFilter; }
    void SetInfoFilter(bool value) { m_InfoFilter = value; }
    bool WarningFilter() const { return m_WarningFilter; }
    void SetWarningFilter(bool value) { m_WarningFilter = value; }
    bool ErrorFilter() const { return m_ErrorFilter; }
    void SetErrorFilter(bool value) { m_ErrorFilter = value; }
    bool FatalFilter() const { return m_FatalFilter; }
    void SetFatalFilter(bool value) { m_FatalFilter = value; }
    engine::Color32 InfoColor() const { return m_InfoColor; }
    void SetInfoColor(engine::Color32 value) { m_InfoColor = value; }
    engine::Color32 WarningColor() const { return m_WarningColor; }
    void SetWarningColor(engine::Color32 value) { m_WarningColor = value; }
    engine::Color32 ErrorColor() const { return m_ErrorColor; }
    void SetErrorColor(engine::Color32 value) { m_ErrorColor = value; }
    engine::Color32 FatalColor() const { return m_FatalColor; }
    void SetFatalColor(engine::Color32 value) { m_FatalColor = value; }
    // Counts of the last recount.
    int InfoCount() const { return _infoCount; }
    int WarningCount() const { return _warningCount; }
    int ErrorCount() const { return _errorCount; }
    int FatalCount() const { return _fatalCount; }
    // Records held now (not recounted).
    int RecordCount() const { return static_cast<int>(_logNodes.size()); }
    // The record shown in the stack view; null when none is selected.
    const LogNode* SelectedNode() const { return _selectedNode; }

    // The row text of a record: its level colour, local time, frame count and message.
    std::string GetLogString(const LogNode& logNode) const;
    // The colour of a level; white for an unknown one.
    engine::Color32 GetLogStringColor(engine::LogType logType) const;

    // Replaces the list's content with every record, oldest first ("Results is invalid." for null).
    // The records stay the console's: newer messages may push them out.
    void GetRecentLogs(std::vector<const LogNode*>* results) const;
    // The newest `count` records (all when there are fewer), oldest first; "Results is invalid." for
    // null, "Count is invalid." for 0 or less (the list is left alone).
    void GetRecentLogs(std::vector<const LogNode*>* results, int count) const;

    // The handler of the engine's log-message event.
    void OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace, engine::LogType logType);

private:
    bool IsShown(engine::LogType logType) const;
    void Forget(LogNode* logNode); // a record leaves the list: it is no longer the selection

    std::deque<LogNode*> _logNodes; // oldest first; owned
    engine::Ref<SettingModule> _settingModule;
    engine::Vector2 _logScrollPosition;
    engine::Vector2 _stackScrollPosition;
    int _infoCount = 0;
    int _warningCount = 0;
    int _errorCount = 0;
    int _fatalCount = 0;
    LogNode* _selectedNode = nullptr;
    bool _lastLockScroll = true;
    bool _lastInfoFilter = true;
    bool _lastWarningFilter = true;
    bool _lastErrorFilter = true;
    bool _lastFatalFilter = true;
    engine::EventHandle _logHandle = 0; // 0 while not subscribed

    bool m_LockScroll = true; // keep the list scrolled to its end
    int m_MaxLine = DefaultMaxLine;
    bool m_InfoFilter = true;
    bool m_WarningFilter = true;
    bool m_ErrorFilter = true;
    bool m_FatalFilter = true;
    engine::Color32 m_InfoColor = DefaultInfoColor;
    engine::Color32 m_WarningColor = DefaultWarningColor;
    engine::Color32 m_ErrorColor = DefaultErrorColor;
    engine::Color32 m_FatalColor = DefaultFatalColor;
};

} // namespace VovavAzurav
