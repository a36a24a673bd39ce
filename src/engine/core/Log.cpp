/*
 * Sends each message to stderr and to the registered sinks, one message at a time under a shared
 * lock. The console has a level and a switch of its own, while sinks receive everything.
 * LogCapture is a sink that registers itself for its lifetime and stores the lines for later
 * queries. Hooks to run before the first scene are kept in the same state.
 */
#include "engine/core/Log.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>

namespace Engine {

const char* ToString(LogKind kind) {
    switch (kind) {
        case LogKind::Debug:
            return "debug";
        case LogKind::Log:
            return "log";
        case LogKind::Warning:
            return "warning";
        case LogKind::Error:
            return "error";
        case LogKind::Exception:
            return "exception";
    }
    // Only a value outside the enumerators gets here.
    return "log";
}

namespace {
struct LogState {
    // Recursive because sinks are called while it is held: one that logs from its own Write locks
    // it again on the same thread.
    std::recursive_mutex mutex;
    std::vector<ILogSink*> sinks;
    LogKind consoleLevel = LogKind::Log;
    bool consoleEnabled = true;
    std::vector<std::function<void()>> hooks;
    bool hooksRan = false;
};

LogState& State() {
    // Built on first use, so logging already works from the constructors of other static objects.
    static LogState state;
    return state;
}

void WriteConsole(LogKind kind, std::string_view message) {
    // The terminal check is made once; output sent to a file or pipe gets no colour codes.
    static const bool colour = isatty(fileno(stderr)) != 0;
    const char* prefix = "";
    const char* colourOn = "";
    switch (kind) {
        case LogKind::Debug:
            prefix = "debug: ";
            colourOn = "\033[2m";
            break;
        case LogKind::Log:
            break;
        case LogKind::Warning:
            prefix = "warning: ";
            colourOn = "\033[33m";
            break;
        case LogKind::Error:
            prefix = "error: ";
            colourOn = "\033[31m";
            break;
        case LogKind::Exception:
            prefix = "exception: ";
            colourOn = "\033[1;31m";
            break;
    }
    if (colour && *colourOn) {
        // The length is passed along because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%s%.*s\033[0m\n", colourOn, prefix, static_cast<int>(message.size()), message.data());
    } else {
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
}
}  // namespace

namespace Log {
void Write(LogKind kind, std::string_view message) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Relies on LogKind's values rising with severity. The level holds back console output only.
    if (state.consoleEnabled && kind >= state.consoleLevel) WriteConsole(kind, message);
    for (ILogSink* sink : state.sinks) sink->Write(kind, message);
}

void Debug(std::string_view message) {
    Write(LogKind::Debug, message);
}
void Info(std::string_view message) {
    Write(LogKind::Log, message);
}
void Warning(std::string_view message) {
    Write(LogKind::Warning, message);
}
void Error(std::string_view message) {
    Write(LogKind::Error, message);
}
void Exception(std::string_view message) {
    Write(LogKind::Exception, message);
}
void Exception(const std::exception& error) {
    Write(LogKind::Exception, error.what());
}
void Exception(const std::exception_ptr& error) {
    try {
        // A null pointer logs nothing.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Write(LogKind::Exception, e.what());
    } catch (...) {
        Write(LogKind::Exception, "unknown exception");
    }
}

std::string Describe(const std::exception_ptr& error) {
    try {
        // The pointer must hold an exception; there is no null check before the rethrow.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void AddSink(ILogSink* sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The sink is not owned: it has to stay alive until RemoveSink.
    state.sinks.push_back(sink);
}

void RemoveSink(ILogSink* sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Taking the lock waits for a Write under way on another thread, so once this returns no such
    // call is still using the sink.
    std::erase(state.sinks, sink);
}

void SetConsoleLevel(LogKind minimum) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleLevel = minimum;
}

void SetConsoleEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleEnabled = enabled;
}

// Sets the lowest kind to show: "warning" also lets errors and exceptions through. "none" means
// the same as "exception", and an unknown name leaves `out` as it was.
bool ParseLevel(std::string_view name, LogKind& out) {
    if (name == "debug")
        out = LogKind::Debug;
    else if (name == "info" || name == "log")
        out = LogKind::Log;
    else if (name == "warning")
        out = LogKind::Warning;
    else if (name == "error")
        out = LogKind::Error;
    else if (name == "exception" || name == "none")
        out = LogKind::Exception;
    else
        return false;
    return true;
}

void AddBeforeFirstSceneHook(std::function<void()> hook) {
    auto& state = State();
    std::unique_lock lock(state.mutex);
    if (state.hooksRan) {
        // A hook that comes too late for the queue runs at once, unlocked, so that its code does
        // not hold up logging on other threads.
        lock.unlock();
        hook();
        return;
    }
    state.hooks.push_back(std::move(hook));
}

void RunBeforeFirstSceneHooks() {
    auto& state = State();
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(state.mutex);
        if (state.hooksRan) return;
        // Set before the hooks run, so a hook added by one of them runs immediately instead of
        // landing in a queue that nobody empties again. Later calls return above.
        state.hooksRan = true;
        hooks.swap(state.hooks);
    }
    for (auto& hook : hooks) hook();
}
}  // namespace Log

LogCapture::LogCapture() {
    Log::AddSink(this);
}
LogCapture::~LogCapture() {
    Log::RemoveSink(this);
}

void LogCapture::Write(LogKind kind, std::string_view message) {
    // Messages can arrive from several threads while a test reads, so the lines have their own
    // mutex.
    std::lock_guard lock(_mutex);
    _lines.push_back({kind, std::string(message)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, which later messages cannot change under the caller.
    return _lines;
}

std::vector<std::string> LogCapture::Messages(LogKind kind) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& line : _lines)
        if (line.kind == kind) out.push_back(line.message);
    return out;
}

bool LogCapture::Contains(LogKind kind, std::string_view message) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.kind == kind && l.message == message; });
}

bool LogCapture::ContainsSubstring(LogKind kind, std::string_view part) const {
    std::lock_guard lock(_mutex);
    // An empty part matches any line of the kind.
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.kind == kind && l.message.find(part) != std::string::npos; });
}

size_t LogCapture::Count(LogKind kind) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.kind == kind; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace Engine
