/*
 * Keeps the engine's recent log messages and draws them as a debugger page. After Initialize
 * subscribes, each message passes through OnLogMessageReceived into _logNodes, which is then
 * trimmed to m_MaxLine. OnDraw recounts the levels, lets the user flip the switches and pick a
 * row, and shows the picked record below the list; OnUpdate later hands changed switches to
 * SettingModule. The selection is a bare pointer to a queued record, so a record must go through
 * Forget before it is released or deleted.
 */
#include "debugger/ConsoleWindow.h"

#include <algorithm>
#include <cfloat>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/gui/GUILayout.h"
#include "engine/gui/RichText.h"
#include "framework/log/Log.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/ModuleSystem.h"
#include "framework/setting/SettingModule.h"
#include "framework/utility/UtilityText.h"

// Sections: [records] [settings and lifecycle] [recording and queries] [drawing]

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::DebuggerModule::LogNode, "VovavAzurav.DebuggerModule+LogNode", engine::Reflected,
                     VovavAzurav::IMemory)

namespace {

constexpr const char* kLineBreak = "\n"; // the platform's line separator
constexpr int kColorChannels = 4;
constexpr int kChannelMax = 255;

// A scene colour: [r, g, b, a] bytes or a colour text.
void ReadColor(const engine::Settings& settings, const std::string& field, engine::Color32& out) {
    // An absent field leaves the colour as it was, so the defaults from the class survive.
    if (!settings.Has(field)) return;
    nlohmann::json value;
    settings.Get(field, value);
    if (value.is_string()) {
        // Text that does not parse falls through to the Fail call at the end, as does an array of
        // the wrong shape.
        if (auto color = engine::RichText::ParseColor(value.get<std::string>())) {
            out = *color;
            return;
        }
    } else if (value.is_array() && value.size() == kColorChannels &&
               std::all_of(value.begin(), value.end(), [](const nlohmann::json& c) {
                   // The type is tested first because get<int> throws on a non-number. The range
                   // matters because the narrowing to uint8_t below would wrap silently: 256 would
                   // become 0.
                   return c.is_number_integer() && c.get<int>() >= 0 && c.get<int>() <= kChannelMax;
               })) {
        out = engine::Color32(value[0].get<uint8_t>(), value[1].get<uint8_t>(), value[2].get<uint8_t>(),
                              value[3].get<uint8_t>());
        return;
    }
    // Reached for a present but unusable value, such as [255, 0, 0], which lacks the alpha entry.
    // The colour has not been changed by then.
    settings.Fail(field, "a colour ([r, g, b, a] bytes or \"#rrggbbaa\")");
}

} // namespace

// ---- [records] ----

DebuggerModule::LogNode* DebuggerModule::LogNode::Create(engine::LogType logType, std::string logMessage,
                                                         std::string stackTrack) {
    // A pooled record may have been used before, so every field is assigned here and nothing of an
    // earlier message can show through.
    LogNode* logNode = MemoryPool::Acquire<LogNode>();
    logNode->m_LogTime = std::chrono::system_clock::now();
    logNode->m_LogFrameCount = engine::Time::frameCount();
    logNode->m_LogType = logType;
    logNode->m_LogMessage = std::move(logMessage);
    logNode->m_StackTrack = std::move(stackTrack);
    return logNode;
}

// Brings the record back to the values its members are declared with.
void DebuggerModule::LogNode::Clear() {
    m_LogTime = {};
    m_LogFrameCount = 0;
    m_LogType = engine::LogType::Error;
    m_LogMessage.clear();
    m_StackTrack.clear();
}

// ---- [settings and lifecycle] ----

DebuggerModule::ConsoleWindow::~ConsoleWindow() {
    // The log event must not keep calling a console that is gone.
    if (_logHandle != 0) engine::Application::logMessageReceived().Remove(_logHandle);
    _logHandle = 0;
    Clear();
}

// The last-stored copies of the switches are not touched here, so a switch that ends up different
// from its copy is written to the settings by the next OnUpdate.
void DebuggerModule::ConsoleWindow::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_LockScroll", m_LockScroll);
    settings.Get("m_MaxLine", m_MaxLine);
    settings.Get("m_InfoFilter", m_InfoFilter);
    settings.Get("m_WarningFilter", m_WarningFilter);
    settings.Get("m_ErrorFilter", m_ErrorFilter);
    settings.Get("m_FatalFilter", m_FatalFilter);
    ReadColor(settings, "m_InfoColor", m_InfoColor);
    ReadColor(settings, "m_WarningColor", m_WarningColor);
    ReadColor(settings, "m_ErrorColor", m_ErrorColor);
    ReadColor(settings, "m_FatalColor", m_FatalColor);
}

void DebuggerModule::ConsoleWindow::Initialize(const std::vector<std::any>& args) {
    _settingModule = ModuleSystem::GetModule<SettingModule>();
    SettingModule* settingModule = _settingModule.Get();
    // Returning here leaves the console unsubscribed, so it records nothing, and OnUpdate also
    // returns early while the module is null.
    if (settingModule == nullptr) {
        Log::Fatal("Setting component is invalid.");
        return;
    }
    // A second Initialize without a Shutdown between must not subscribe again, or each message
    // would be recorded twice.
    if (_logHandle == 0) {
        _logHandle = engine::Application::logMessageReceived().Add(
            [this](const std::string& message, const std::string& stackTrace, engine::LogType type) {
                OnLogMessageReceived(message, stackTrace, type);
            });
    }
    // Each switch and its last-stored copy get the same value, so OnUpdate does not write back
    // what was just read. A key that was never stored gives true.
    m_LockScroll = _lastLockScroll = settingModule->GetBool(LockScrollKey, true);
    m_InfoFilter = _lastInfoFilter = settingModule->GetBool(InfoFilterKey, true);
    m_WarningFilter = _lastWarningFilter = settingModule->GetBool(WarningFilterKey, true);
    m_ErrorFilter = _lastErrorFilter = settingModule->GetBool(ErrorFilterKey, true);
    m_FatalFilter = _lastFatalFilter = settingModule->GetBool(FatalFilterKey, true);
}

void DebuggerModule::ConsoleWindow::Shutdown() {
    // Unsubscribing comes before Clear so that no message can refill the emptied list. The zeroed
    // handle makes a repeated Shutdown harmless and leaves the destructor nothing to remove.
    if (_logHandle != 0) engine::Application::logMessageReceived().Remove(_logHandle);
    _logHandle = 0;
    Clear();
}

// Compares the switches on each update instead of storing them where they change, which covers
// both the toggles in OnDraw and the setters. A switch flipped and flipped back between two
// updates writes nothing.
void DebuggerModule::ConsoleWindow::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    SettingModule* settingModule = _settingModule.Get();
    if (settingModule == nullptr) return;
    struct Switch {
        bool value;
        // A reference, so that assigning it in the loop updates the console's own member and the
        // change is stored once.
        bool& last;
        const char* key;
    };
    const Switch switches[] = {{m_LockScroll, _lastLockScroll, LockScrollKey},
                               {m_InfoFilter, _lastInfoFilter, InfoFilterKey},
                               {m_WarningFilter, _lastWarningFilter, WarningFilterKey},
                               {m_ErrorFilter, _lastErrorFilter, ErrorFilterKey},
                               {m_FatalFilter, _lastFatalFilter, FatalFilterKey}};
    for (const Switch& s : switches) {
        if (s.last == s.value) continue;
        s.last = s.value;
        settingModule->SetBool(s.key, s.value);
    }
}

// ---- [recording and queries] ----

void DebuggerModule::ConsoleWindow::OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace,
                                                         engine::LogType logType) {
    // Asserts are recorded as errors and so share their count, filter and colour. The switches
    // over levels in this class have no case for Assert: it would go uncounted and could not be
    // filtered out.
    if (logType == engine::LogType::Assert) logType = engine::LogType::Error;
    _logNodes.push_back(LogNode::Create(logType, logMessage, stackTrace));
    // Usually drops one record: with a limit of 100, the 101st message pushes out the first. It is
    // a loop because SetMaxLine does not trim: after lowering 100 to 20, the next message removes
    // 81. A limit of 0 drops even the new record, and the empty test stops the loop for a negative
    // limit.
    while (static_cast<int>(_logNodes.size()) > m_MaxLine && !_logNodes.empty()) {
        LogNode* oldest = _logNodes.front();
        _logNodes.pop_front();
        Forget(oldest);
        MemoryPool::Release(oldest);
    }
}

void DebuggerModule::ConsoleWindow::Forget(LogNode* logNode) {
    // A released record may come back from the pool as a new message; it must not arrive selected.
    if (_selectedNode == logNode) _selectedNode = nullptr;
}

void DebuggerModule::ConsoleWindow::Clear() {
    for (LogNode* logNode : _logNodes) {
        // Drops the selection along with its record, so OnDraw and SelectedNode never follow a
        // pointer to freed memory.
        Forget(logNode);
        delete logNode;
    }
    _logNodes.clear();
}

// Counts from scratch, so trimming and Clear need not adjust the totals; between calls the totals
// may lag behind the list.
void DebuggerModule::ConsoleWindow::RefreshCount() {
    _infoCount = _warningCount = _errorCount = _fatalCount = 0;
    for (const LogNode* logNode : _logNodes) {
        switch (logNode->LogType()) {
        case engine::LogType::Log:
            ++_infoCount;
            break;
        case engine::LogType::Warning:
            ++_warningCount;
            break;
        case engine::LogType::Error:
            ++_errorCount;
            break;
        case engine::LogType::Exception:
            ++_fatalCount;
            break;
        default:
            break;
        }
    }
}

void DebuggerModule::ConsoleWindow::GetRecentLogs(std::vector<const LogNode*>* results) const {
    if (results == nullptr) {
        Log::Error("Results is invalid.");
        return;
    }
    results->assign(_logNodes.begin(), _logNodes.end());
}

void DebuggerModule::ConsoleWindow::GetRecentLogs(std::vector<const LogNode*>* results, int count) const {
    if (results == nullptr) {
        Log::Error("Results is invalid.");
        return;
    }
    // Must come before the cast to size_t, where a negative count would turn into a huge one and
    // select the whole list.
    if (count <= 0) {
        Log::Error("Count is invalid.");
        return;
    }
    // With 100 records and a count of 10, the copy starts at index 90; with only 4 records it
    // takes all 4.
    const size_t take = std::min(static_cast<size_t>(count), _logNodes.size());
    results->assign(_logNodes.end() - static_cast<std::ptrdiff_t>(take), _logNodes.end());
}

engine::Color32 DebuggerModule::ConsoleWindow::GetLogStringColor(engine::LogType logType) const {
    switch (logType) {
    case engine::LogType::Error:
        return m_ErrorColor;
    case engine::LogType::Warning:
        return m_WarningColor;
    case engine::LogType::Log:
        return m_InfoColor;
    case engine::LogType::Exception:
        return m_FatalColor;
    default:
        return DefaultInfoColor; // white
    }
}

std::string DebuggerModule::ConsoleWindow::GetLogString(const LogNode& logNode) const {
    const engine::Color32 color = GetLogStringColor(logNode.LogType());
    // The two-digit hex format keeps leading zeros, which the colour tag needs: the default
    // warning colour 255, 235, 4, 255 becomes #ffeb04ff.
    return Utility::Text::Format("<color=#{0:x2}{1:x2}{2:x2}{3:x2}>[{4:HH:mm:ss.fff}][{5}] {6}</color>", color.r,
                                 color.g, color.b, color.a, logNode.LogTime(), logNode.LogFrameCount(),
                                 logNode.LogMessage());
}

// A filter only hides rows in OnDraw; hidden records stay in the queue and are still counted.
bool DebuggerModule::ConsoleWindow::IsShown(engine::LogType logType) const {
    switch (logType) {
    case engine::LogType::Log:
        return m_InfoFilter;
    case engine::LogType::Warning:
        return m_WarningFilter;
    case engine::LogType::Error:
        return m_ErrorFilter;
    case engine::LogType::Exception:
        return m_FatalFilter;
    default:
        return true;
    }
}

// ---- [drawing] ----

void DebuggerModule::ConsoleWindow::OnDraw() {
    using engine::GUILayout;
    // Comes first because the filter labels below show these counts. After a press of Clear All
    // they still show the old numbers until the next draw.
    RefreshCount();

    GUILayout::BeginHorizontal();
    if (GUILayout::Button("Clear All", {GUILayout::Width(ClearButtonWidth)})) Clear();
    m_LockScroll = GUILayout::Toggle(m_LockScroll, "Lock Scroll", {GUILayout::Width(ToggleWidth)});
    GUILayout::FlexibleSpace();
    m_InfoFilter = GUILayout::Toggle(m_InfoFilter, Utility::Text::Format("Info ({0})", _infoCount),
                                     {GUILayout::Width(ToggleWidth)});
    m_WarningFilter = GUILayout::Toggle(m_WarningFilter, Utility::Text::Format("Warning ({0})", _warningCount),
                                        {GUILayout::Width(ToggleWidth)});
    m_ErrorFilter = GUILayout::Toggle(m_ErrorFilter, Utility::Text::Format("Error ({0})", _errorCount),
                                      {GUILayout::Width(ToggleWidth)});
    m_FatalFilter = GUILayout::Toggle(m_FatalFilter, Utility::Text::Format("Fatal ({0})", _fatalCount),
                                      {GUILayout::Width(ToggleWidth)});
    GUILayout::EndHorizontal();

    GUILayout::BeginVertical(engine::GUIStyles::Box);
    // The largest float asks for the end of the list without knowing its height. It is set on each
    // draw, so scrolling by hand has no lasting effect while the lock is on.
    if (m_LockScroll) _logScrollPosition.y = FLT_MAX;
    _logScrollPosition = GUILayout::BeginScrollView(_logScrollPosition);
    bool selected = false;
    // By index: a message logged while the rows are drawn is appended to the queue under the loop.
    for (size_t i = 0; i < _logNodes.size(); ++i) {
        LogNode* logNode = _logNodes[i];
        if (!IsShown(logNode->LogType())) continue;
        // The toggles act as one radio group. Clicking another row returns true and moves the
        // selection there; clicking the selected row returns false, which leaves it unselected
        // below.
        if (GUILayout::Toggle(_selectedNode == logNode, GetLogString(*logNode))) {
            selected = true;
            if (_selectedNode != logNode) {
                _selectedNode = logNode;
                // A newly picked record starts at the top of its stack trace instead of at the
                // previous record's offset.
                _stackScrollPosition = engine::Vector2::Zero();
            }
        }
    }
    // No drawn row claimed the selection: it was clicked off, hidden by a filter or removed from
    // the list.
    if (!selected) _selectedNode = nullptr;
    GUILayout::EndScrollView();
    GUILayout::EndVertical();

    GUILayout::BeginVertical(engine::GUIStyles::Box);
    _stackScrollPosition = GUILayout::BeginScrollView(_stackScrollPosition, {GUILayout::Height(StackViewHeight)});
    if (_selectedNode != nullptr) {
        const engine::Color32 color = GetLogStringColor(_selectedNode->LogType());
        // Argument 6 is the line break, used twice to leave an empty line between the message and
        // the stack trace.
        const std::string label = Utility::Text::Format("<color=#{0:x2}{1:x2}{2:x2}{3:x2}><b>{4}</b></color>{6}{6}{5}",
                                                        color.r, color.g, color.b, color.a, _selectedNode->LogMessage(),
                                                        _selectedNode->StackTrack(), kLineBreak);
        // Drawn in the label style, the button looks like plain text; a click copies the message
        // and trace without the colour and bold tags.
        if (GUILayout::Button(label, engine::GUIStyles::Label)) {
            CopyToClipboard(Utility::Text::Format("{0}{2}{2}{1}", _selectedNode->LogMessage(),
                                                  _selectedNode->StackTrack(), kLineBreak));
        }
    }
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
}

} // namespace VovavAzurav
