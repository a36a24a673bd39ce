#pragma once
// Process-wide logging. Safe to call from any thread; sinks are called under one lock, in the order they
// were added.

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogKind { Debug, Log, Warning, Error, Exception };

const char* ToString(LogKind kind);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogKind kind, std::string_view message) = 0;
};

namespace Log {
void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Exception(std::string_view message);
void Exception(const std::exception& error);
void Exception(const std::exception_ptr& error);
void Write(LogKind kind, std::string_view message);
// A caught failure's message for a log line; "unknown error" for one that is no std::exception.
std::string Describe(const std::exception_ptr& error);

// Sinks are not owned; a sink removes itself before it dies (LogCapture does).
void AddSink(ILogSink* sink);
void RemoveSink(ILogSink* sink);

// The console sink prints lines at or above this kind; other sinks see every line.
void SetConsoleLevel(LogKind minimum);
bool ParseLevel(std::string_view name, LogKind& out);
void SetConsoleEnabled(bool enabled);

// Hooks run once, in registration order, before the first scene loads (the application calls
// RunBeforeFirstSceneHooks). A hook added later than that runs at once.
void AddBeforeFirstSceneHook(std::function<void()> hook);
void RunBeforeFirstSceneHooks();
}  // namespace Log

struct LogLine {
    LogKind kind;
    std::string message;
    bool operator==(const LogLine&) const = default;
};

// Records every line written while it lives. Tests assert exact lines through it.
class LogCapture final : public ILogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogKind kind, std::string_view message) override;
    std::vector<LogLine> Lines() const;
    std::vector<std::string> Messages(LogKind kind) const;
    bool Contains(LogKind kind, std::string_view message) const;
    bool ContainsSubstring(LogKind kind, std::string_view part) const;
    size_t Count(LogKind kind) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

}  // namespace Engine
