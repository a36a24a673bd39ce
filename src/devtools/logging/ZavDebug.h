#pragma once
// The developer logger: filters lines by category and by blocked "#tag#" markers, wraps accepted lines in
// rich-text markup (banner style innermost, size outermost, tag marker in front) and keeps the last 256
// accepted lines in a ring. Process-wide state, main thread only.

#include "devtools/logging/ILogHandler.h"
#include "devtools/logging/LogTypes.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Object;
}

namespace ZAV::Debugging {

// Optional arguments of the styled forms; a style left empty uses the logger's current setting.
struct LogOptions {
    std::optional<LogStyle> style;
    LogCategory category = LogCategory::Default;
    std::optional<TextFormat> format;
    std::optional<TextColor> color;
    std::optional<TextSize> size;
    std::string tag;
};

// An arbitrary object logged by its text, or "null" for none. The constructors are explicit so that a
// plain text always picks the styled forms, as a string argument does in the logger's original API.
class LogObject {
public:
    explicit LogObject(std::string text) : _text(std::move(text)) {}
    explicit LogObject(const char* text) : _text(text ? std::optional<std::string>(text) : std::nullopt) {}
    static LogObject Null() { return LogObject(); }
    std::string Text() const { return _text ? *_text : "null"; }

private:
    LogObject() = default;
    std::optional<std::string> _text;
};

template <typename T>
concept LoggableValue =
    std::same_as<T, int32_t> || std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, bool>;

struct FormattedLog {
    std::string text;
    bool shouldLog = false;
};

class ZavDebug {
public:
    static constexpr int RING_CAPACITY = 256;

    // The ring's oldest lines, read lazily: the window (how many, from which slot) is fixed when the
    // iteration begins; each slot is read when it is reached, and empty slots are skipped.
    class RecentLogs {
    public:
        class iterator {
        public:
            using value_type = std::string;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(int start, int position, int count);
            const std::string& operator*() const;
            iterator& operator++();
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const { return _position == other._position; }

        private:
            void SkipEmpty();
            int _start = 0;
            int _position = 0;
            int _count = 0;
        };

        explicit RecentLogs(int maxCount) : _maxCount(maxCount) {}
        iterator begin() const;
        iterator end() const;
        std::vector<std::string> ToVector() const { return {begin(), end()}; }

    private:
        int _maxCount;
        mutable int _count = 0;
    };

    // ---- styled forms ----
    static void Log(std::string_view message, const LogOptions& options = {});
    static void LogWarning(std::string_view message, const LogOptions& options = {});
    static void LogError(std::string_view message, const LogOptions& options = {});
    template <LoggableValue T>
    static void Log(T message, const LogOptions& options = {}) {
        Log(std::string_view(ToText(message)), options);
    }
    template <LoggableValue T>
    static void LogWarning(T message, const LogOptions& options = {}) {
        LogWarning(std::string_view(ToText(message)), options);
    }
    template <LoggableValue T>
    static void LogError(T message, const LogOptions& options = {}) {
        LogError(std::string_view(ToText(message)), options);
    }
    static void LogException(std::string_view message, const LogOptions& options = {});

    // ---- plain forms: current settings, category Default, no tag ----
    static void Log(const LogObject& message, const Engine::Object* context);
    static void LogWarning(const LogObject& message, const Engine::Object* context);
    static void LogError(const LogObject& message, const Engine::Object* context);
    static void LogAssertion(const LogObject& message, const Engine::Object* context = nullptr);
    static void LogFormat(std::string_view format, const std::vector<std::string>& args);
    static void LogFormat(const Engine::Object* context, std::string_view format, const std::vector<std::string>& args);
    static void LogWarningFormat(std::string_view format, const std::vector<std::string>& args);
    static void LogWarningFormat(const Engine::Object* context, std::string_view format,
                                 const std::vector<std::string>& args);
    static void LogErrorFormat(std::string_view format, const std::vector<std::string>& args);
    static void LogErrorFormat(const Engine::Object* context, std::string_view format,
                               const std::vector<std::string>& args);
    static void LogAssertionFormat(std::string_view format, const std::vector<std::string>& args);
    static void LogAssertionFormat(const Engine::Object* context, std::string_view format,
                                   const std::vector<std::string>& args);
    // The exception's text is what the filters and the ring see; the exception itself is what is output.
    static void LogException(const std::exception_ptr& exception, const Engine::Object* context = nullptr);

    // ---- unfiltered: no filter, no markup, no ring ----
    static void Log(const LogObject& message);
    static void LogWarning(const LogObject& message);
    static void LogError(const LogObject& message);

    // ---- ring ----
    static RecentLogs GetRecentLogs(int maxCount = RING_CAPACITY) { return RecentLogs(maxCount); }
    static std::string GetLogs(int maxCount = RING_CAPACITY);
    static void DumpLogs(int maxCount = RING_CAPACITY);
    static void ResetLogs();

    // ---- settings ----
    // The category array and the tag list are taken over as objects, not copied. `setFromInspector` is kept
    // for callers of the original API and changes nothing.
    static void SetVisibleLogCategory(std::shared_ptr<std::vector<LogCategory>> categories,
                                      bool setFromInspector = false);
    static void SetLogStyle(LogStyle style, bool setFromInspector = false);
    static void SetTextFormat(TextFormat format, bool setFromInspector = false);
    static void SetTextColor(TextColor color, bool setFromInspector = false);
    static void SetTextSize(TextSize size, bool setFromInspector = false);
    static void SetBlockedTags(std::shared_ptr<std::vector<std::string>> tags, bool setFromInspector = false);
    static void ResetVisibleLogCategory();
    static void ResetBlockedTags();
    // Style, format, colour, size and categories go back to their defaults; blocked tags stay blocked.
    static void ResetAllSettings();

    static const std::shared_ptr<std::vector<LogCategory>>& VisibleLogCategories();
    static LogStyle CurrentStyle();
    static TextFormat CurrentFormat();
    static TextColor CurrentTextColor();
    static TextSize CurrentTextSize();
    static const std::shared_ptr<std::vector<std::string>>& BlockedTags();
    // When set (not owned), every line goes to it instead of the engine log.
    static ILogHandler* OriginalLogHandler();
    static void SetOriginalLogHandler(ILogHandler* handler);

    // ---- output, straight to the handler ----
    static void OutputLog(std::string_view message, const Engine::Object* context = nullptr);
    static void OutputWarning(std::string_view message, const Engine::Object* context = nullptr);
    static void OutputError(std::string_view message, const Engine::Object* context = nullptr);
    static void OutputException(const std::exception_ptr& exception, const Engine::Object* context = nullptr);

    // Applies the filters; an accepted line is wrapped and recorded in the ring as it will be output.
    static FormattedLog FormatLog(std::string_view message, std::optional<LogStyle> style, LogCategory category,
                                  std::optional<TextFormat> format, std::optional<TextColor> color,
                                  std::optional<TextSize> size, std::string_view tag);

    // "{0}"-style composite formatting; "{{" and "}}" stand for braces.
    static std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

    static std::string ToText(int32_t value);
    static std::string ToText(float value);
    static std::string ToText(double value);
    static std::string ToText(bool value);

private:
    static ILogHandler& Handler();
};

}  // namespace ZAV::Debugging
