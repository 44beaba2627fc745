/*
 * Takes each log message through two stages: a console line written on the thread that logs, then
 * the log event, raised on the main thread. Write is the common entry. On the main thread it
 * raises the event at once; on other threads it queues a copy, which waits for the frame loop to
 * call DeliverQueued. The sink and the queue are shared under one mutex, which is released before
 * a sink or listener runs, so either may log again.
 */
#include "engine/console/Debug.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/app/Application.h"

namespace engine {
namespace {

// Deeper stacks are cut here, losing the outermost callers.
constexpr int kMaxStackFrames = 64;

// Owns its strings, because the views given to Write may be gone by the time the message is
// delivered.
struct Queued {
    LogType type;
    std::string message;
    std::string stack;
};

struct ConsoleState {
    std::mutex mutex; // guards the sink and the queue
    Debug::Sink sink;
    bool quiet = false;
    bool enabled = true;
    // Until SetMainThread is called, the thread that first touches this state counts as the main
    // one.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Queued> queue;
    int raiseDepth = 0;
};

// Built on first use, so logging also works during static initialisation.
ConsoleState& State() {
    static ConsoleState state;
    return state;
}

// Falls back to the name as given when it is not a mangled one. The demangler allocates with
// malloc, hence std::free.
std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return (status == 0 && demangled) ? std::string(demangled.get()) : std::string(name);
}

void WriteToConsole(LogType type, const std::string& message, const std::string& stack) {
    ConsoleState& s = State();
    Debug::Sink sink;
    {
        std::lock_guard lock(s.mutex);
        sink = s.sink;
        // Quiet silences standard output only; an installed sink still gets the line.
        if (!sink && s.quiet) return;
    }
    // Called outside the lock: a sink may log in turn.
    if (sink) {
        sink(type, message);
        return;
    }
    std::fputs(message.c_str(), stdout);
    std::fputc('\n', stdout);
    if (type == LogType::Exception && !stack.empty()) {
        std::fputs(stack.c_str(), stdout);
        // StackTrace ends its text with a newline, but a stack passed in by a caller may not.
        if (stack.back() != '\n') std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void Raise(const std::string& message, const std::string& stack, LogType type) {
    ConsoleState& s = State();
    ++s.raiseDepth;
    try {
        Application::logMessageReceived().Invoke(message, stack, type);
    } catch (const std::exception& e) {
        // A listener's failure must not re-enter the log event.
        std::fprintf(stderr, "log listener failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "log listener failed\n");
    }
    --s.raiseDepth;
}

} // namespace

const char* ToString(LogType type) {
    switch (type) {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    case LogType::Exception:
        return "Exception";
    }
    // Reached only by a value outside the enum, such as one cast from 7.
    return "Log";
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    ConsoleState& s = State();
    if (!s.enabled) return;
    std::string text(message);
    std::string stack(stackTrace);
    // Must come before the strings are moved into the queue below. It has also released the mutex
    // by then, which is not recursive.
    WriteToConsole(type, text, stack);
    if (IsMainThread()) {
        Raise(text, stack, type);
    } else {
        std::lock_guard lock(s.mutex);
        s.queue.push_back({type, std::move(text), std::move(stack)});
    }
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

// Skips two frames, StackTrace and this method, so the text starts at the caller. It shows where
// the exception was logged, not where it was thrown.
void Debug::LogException(const std::exception& e) {
    Write(LogType::Exception, ExceptionTypeName(e) + ": " + e.what(), StackTrace(2));
}

void Debug::LogException(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
}

bool Debug::logEnabled() { return State().enabled; }
void Debug::SetLogEnabled(bool value) { State().enabled = value; }

// A line being written on another thread may still reach the previous sink, since writers call a
// copy.
void Debug::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

void Debug::SetSinkQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

void Debug::SetMainThread() { State().mainThread = std::this_thread::get_id(); }
bool Debug::IsMainThread() { return std::this_thread::get_id() == State().mainThread; }

// Swapping the queue out keeps the mutex free while listeners run. Messages queued meanwhile wait
// for the next call, and the order of queueing is kept.
void Debug::DeliverQueued() {
    ConsoleState& s = State();
    std::vector<Queued> batch;
    {
        std::lock_guard lock(s.mutex);
        batch.swap(s.queue);
    }
    for (auto& q : batch)
        Raise(q.message, q.stack, q.type);
}

std::string Debug::StackTrace(int skipFrames) {
    void* frames[kMaxStackFrames];
    const int count = backtrace(frames, kMaxStackFrames);
    // The symbols are one malloc block, so freeing the array frees its strings too. It is null
    // when that allocation fails, and each frame then reads "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string text;
    for (int i = skipFrames; i < count; ++i) {
        std::string line = symbols ? symbols.get()[i] : "?";
        // "binary(mangled+0x12) [0x...]": show the demangled function name where there is one.
        const auto open = line.find('(');
        const auto plus = line.find('+', open);
        // For "app(_Z3foov+0x12)", open is 3 and plus is 11, so the 7 characters between them
        // become "foo()". "app(+0x12)" has no name and stays as it is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            line = Demangle(line.substr(open + 1, plus - open - 1).c_str());
        }
        text += line;
        text += '\n';
    }
    return text;
}

std::string Debug::ExceptionTypeName(const std::exception& e) {
    std::string name = Demangle(typeid(e).name());
    // Standard exceptions share one plain name: std::runtime_error("bad") is logged as "Exception:
    // bad".
    if (name.rfind("std::", 0) == 0) return "Exception";
    std::string result;
    for (size_t i = 0; i < name.size(); ++i) {
        // Turns "game::LoadError" into "game.LoadError"; the extra increment skips the second
        // colon.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            result += '.';
            ++i;
        } else {
            result += name[i];
        }
    }
    return result;
}

} // namespace engine
