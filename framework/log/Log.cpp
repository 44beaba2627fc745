/*
 * Routes each message from the static facade to the one installed helper, and implements the
 * default helper, which wraps the text in a colour-tagged line for the engine console. Write asks
 * for the current helper on every call, so a replacement takes effect with the next message. With
 * the default helper a fatal message becomes a std::runtime_error, and a failed assert takes that
 * same path. The profiler counters at the end are independent of logging and need their begin and
 * end calls in pairs.
 */
#include "framework/log/Log.h"

#include <mutex>

#include "engine/console/Debug.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/DefaultLogHelper.h"
#include "framework/log/TProfiler.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::VovavAzuravLog::ILogHelper, "VovavAzurav.VovavAzuravLog+ILogHelper")
ENGINE_REGISTER_TYPE(VovavAzurav::DefaultLogHelper, "VovavAzurav.DefaultLogHelper", engine::Reflected,
                     VovavAzurav::VovavAzuravLog::ILogHelper)

namespace {
// A helper exists before anything logs; replaced by the root component when it wakes.
std::unique_ptr<VovavAzuravLog::ILogHelper>& Helper() {
    // Built on the first call, so static initialisers elsewhere can log whatever order they run
    // in.
    static std::unique_ptr<VovavAzuravLog::ILogHelper> helper = std::make_unique<DefaultLogHelper>();
    return helper;
}

constexpr std::string_view kDebugWrap = "<color=#888888>{0}</color>";
constexpr std::string_view kInfoLine = "<color=gray><b>[INFO] ► </b></color> - <color=gray>{0}</color>";
constexpr std::string_view kDebugLine = "<color=gray><b>[Debug] ► </b></color> - <color=#00FF18>{0}</color>";
constexpr std::string_view kWarningLine =
    "<color=#FF9400><b>[WARNING] ► </b></color> - <color=yellow>{0}</color>";
constexpr std::string_view kErrorLine = "<color=red><b>[ERROR] ► </b></color> - <color=red>{0}</color>";
constexpr std::string_view kExceptionLine = "<color=red><b>[EXCEPTION] ► </b></color> - <color=red>{0}</color>";
constexpr std::string_view kPlaceholder = "{0}";

// Puts `text` in place of the line format's single "{0}" into the thread's buffer.
const std::string& Decorate(std::string_view lineFormat, std::string_view text) {
    // One buffer per thread: lines may be logged from any thread.
    thread_local std::string buffer = [] {
        std::string s;
        s.reserve(DefaultLogHelper::StringBuilderCapacity);
        return s;
    }();
    // The format must contain "{0}". For "a{0}b" and the text "x", at is 1, the tail starts at 1 +
    // 3 = 4, and the result is "axb".
    const size_t at = lineFormat.find(kPlaceholder);
    // The text must not point into this buffer, which is emptied before the text is appended. The
    // returned reference holds the line just until the next Decorate call on the same thread.
    buffer.clear();
    buffer.append(lineFormat.substr(0, at));
    buffer.append(text);
    buffer.append(lineFormat.substr(at + kPlaceholder.size()));
    return buffer;
}
} // namespace

const char* EnumName(VovavAzuravLogLevel level) {
    switch (level) {
    case VovavAzuravLogLevel::Debug: return "Debug";
    case VovavAzuravLogLevel::Info: return "Info";
    case VovavAzuravLogLevel::Warning: return "Warning";
    case VovavAzuravLogLevel::Error: return "Error";
    case VovavAzuravLogLevel::Fatal: return "Fatal";
    }
    // Reached for a value outside the five enumerators, so callers must be ready for null.
    return nullptr;
}

void VovavAzuravLog::SetLogHelper(std::unique_ptr<ILogHelper> logHelper) { Helper() = std::move(logHelper); }

VovavAzuravLog::ILogHelper* VovavAzuravLog::GetLogHelper() { return Helper().get(); }

void VovavAzuravLog::Write(VovavAzuravLogLevel level, std::string_view message) {
    if (ILogHelper* helper = GetLogHelper()) helper->Log(level, message);
}

void DefaultLogHelper::Log(VovavAzuravLogLevel level, std::string_view message) {
    switch (level) {
    // Debug text is wrapped twice: "x" becomes "<color=#888888>x</color>" here and then goes
    // inside the tags of kDebugLine. Passing data() as a C string works because the view covers a
    // whole string literal.
    case VovavAzuravLogLevel::Debug: LogImp(ELogLevel::Debug, Utility::Text::Format(kDebugWrap.data(), message)); break;
    case VovavAzuravLogLevel::Info: LogImp(ELogLevel::Info, message); break;
    case VovavAzuravLogLevel::Warning: LogImp(ELogLevel::Warning, message); break;
    case VovavAzuravLogLevel::Error: LogImp(ELogLevel::Error, message); break;
    case VovavAzuravLogLevel::Fatal: LogImp(ELogLevel::Exception, message); break;
    default: throw VovavAzuravException(std::string(message));
    }
}

void DefaultLogHelper::LogImp(ELogLevel type, std::string_view logString) {
    // With the filter at Info (0) no level is dropped. At Warning (3) it would drop Info, Debug
    // and Assert, while Exception (5) would still raise.
    if (type < FilterLevel) return;
    switch (type) {
    case ELogLevel::Info: engine::Debug::Log(Decorate(kInfoLine, logString)); break;
    case ELogLevel::Debug: engine::Debug::Log(Decorate(kDebugLine, logString)); break;
    case ELogLevel::Warning: engine::Debug::LogWarning(Decorate(kWarningLine, logString)); break;
    case ELogLevel::Error: engine::Debug::LogError(Decorate(kErrorLine, logString)); break;
    // The exception keeps its own copy of the text, so later lines may reuse the buffer.
    case ELogLevel::Exception: throw std::runtime_error(Decorate(kExceptionLine, logString));
    case ELogLevel::Assert: break;
    }
}

void Log::Assert(bool condition) {
    if (condition) return;
    Fatal(Utility::Text::Format("{0}\n{1}", "Assert Failed", engine::Debug::StackTrace(2)));
}

void Log::Assert(bool condition, std::string_view retStr) {
    if (condition) return;
    Fatal(Utility::Text::Format("{0}\n{1}", std::string("Assert Failed").append(retStr),
                                engine::Debug::StackTrace(2)));
}

void TProfiler::SetProfileLevel(int level) { _profileLevel = level; }

void TProfiler::BeginFirstSample(std::string_view) { BeginSample({}); }

void TProfiler::EndFirstSample() { EndSample(); }

void TProfiler::BeginSample(std::string_view) {
    ++_currLevel;
    // With a limit of 1, two nested begins give depths 1 and 2 but leave the sample count at 1. A
    // negative limit counts every depth.
    if (_profileLevel < 0 || _profileLevel >= _currLevel) ++_sampleLevel;
}

void TProfiler::EndSample() {
    // Compares before the depth drops. In the limit-1 case the inner end sees 1 >= 2 and keeps the
    // sample; the outer end sees 1 >= 1 and closes it.
    if (_sampleLevel >= _currLevel) --_sampleLevel;
    --_currLevel;
}

} // namespace VovavAzurav
