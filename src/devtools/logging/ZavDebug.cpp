/*
 * Filters, decorates and forwards log lines. Styled and plain calls pass through FormatLog, which
 * rejects a line by category or blocked tag, records it in a ring of recent lines and wraps it in
 * rich-text tags; the Output methods then give it to the installed handler or, without one, to the
 * engine log. Calls that take nothing but a message go straight to output. Settings, handler and
 * ring live in one static state that has no lock here, so calls from several threads must not
 * overlap.
 */
#include "devtools/logging/ZavDebug.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace ZAV::Debugging {

namespace {

// Makes a new list at every call, so a caller that edits the list in use does not alter the
// default for later resets.
std::shared_ptr<std::vector<LogCategory>> AllCategories() {
    return std::make_shared<std::vector<LogCategory>>(
        std::vector<LogCategory>{LogCategory::Default, LogCategory::Important, LogCategory::Not_Important});
}

// What goes before and after a text. The tables below are indexed by the numeric value of their
// enumeration, so their order has to follow the declarations in LogTypes.h.
struct Wrap {
    std::string_view prefix;
    std::string_view suffix;
};

constexpr std::array<Wrap, 3> STYLE_WRAPS{{
    {"", ""},
    {"////////////////////-------------------- ", " --------------------////////////////////"},
    {"////////////////////******************** ", " ********************////////////////////"},
}};
constexpr std::array<Wrap, 4> FORMAT_WRAPS{{{"", ""}, {"<b>", "</b>"}, {"<i>", "</i>"}, {"<b><i>", "</i></b>"}}};
// In the order of TextColor: none, red, blue, yellow, green.
constexpr std::array<Wrap, 5> COLOR_WRAPS{{
    {"", ""},
    {"<color=#CB1003>", "</color>"},
    {"<color=#0495CA>", "</color>"},
    {"<color=#D9D506>", "</color>"},
    {"<color=#24D700>", "</color>"},
}};
constexpr std::array<Wrap, 3> SIZE_WRAPS{{{"", ""}, {"<size=20>", "</size>"}, {"<size=10>", "</size>"}}};

template <size_t N, typename E>
const Wrap& WrapOf(const std::array<Wrap, N>& table, E value) {
    auto index = static_cast<size_t>(value);
    // An enumeration can hold any number cast to it. A negative one becomes a huge index, so this
    // single test catches both ends.
    if (index >= N) throw std::out_of_range("undeclared logger enumeration value");
    return table[index];
}

std::string Wrapped(const Wrap& wrap, const std::string& text) {
    std::string out;
    out.reserve(wrap.prefix.size() + text.size() + wrap.suffix.size());
    out.append(wrap.prefix).append(text).append(wrap.suffix);
    return out;
}

// Everything the logger remembers. Both lists are shared with whoever supplied them, so an edit on
// the caller's side changes filtering from the next message on.
struct LoggerState {
    std::shared_ptr<std::vector<LogCategory>> visibleLogCategories = AllCategories();
    LogStyle currentStyle = LogStyle::Default;
    TextFormat currentFormat = TextFormat::Default;
    TextColor currentTextColor = TextColor::Default;
    TextSize currentTextSize = TextSize::Default;
    std::shared_ptr<std::vector<std::string>> blockedTags = std::make_shared<std::vector<std::string>>();
    ILogHandler* originalLogHandler = nullptr;
    EngineLogHandler fallbackLogHandler;
    std::array<std::string, ZavDebug::RING_CAPACITY> ring;
    // The slot to be written next; the oldest entry lies ringCount slots behind it, counted around
    // the ring.
    int ringWriteIndex = 0;
    int ringCount = 0;
};

// Built on first use, so a line logged while other static objects are being constructed already
// finds it ready.
LoggerState& S() {
    static LoggerState state;
    return state;
}

// A null list hides every category, just as an empty one does. For blocked tags it is the reverse:
// null blocks nothing.
bool IsVisible(LogCategory category) {
    const auto& visible = S().visibleLogCategories;
    return visible && std::find(visible->begin(), visible->end(), category) != visible->end();
}

// A tag counts only between hash signs: with "net" blocked, "#net# lost" is dropped while "net
// lost" passes. The match is case-sensitive and may lie anywhere in the message.
bool IsBlocked(std::string_view message) {
    const auto& tags = S().blockedTags;
    if (!tags) return false;
    for (const auto& tag : *tags) {
        std::string marker = "#" + tag + "#";
        if (message.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

// The empty options make FormatLog fall back on the current settings. Plain calls always count as
// the Default category, so hiding that category silences them all.
FormattedLog FormatPlain(std::string_view message) {
    return ZavDebug::FormatLog(message, std::nullopt, LogCategory::Default, std::nullopt, std::nullopt, std::nullopt,
                               {});
}

FormattedLog FormatWith(std::string_view message, const LogOptions& o) {
    return ZavDebug::FormatLog(message, o.style, o.category, o.format, o.color, o.size, o.tag);
}

// An exception pointer can be inspected only by rethrowing it, and rethrowing a null one is not
// allowed, hence the test first. Types not derived from std::exception get a fixed text.
std::string ExceptionText(const std::exception_ptr& exception) {
    if (!exception) return "null";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

// ---- handler ----

void EngineLogHandler::LogFormat(LogType type, const Engine::Object*, std::string_view format,
                                 std::string_view message) {
    // The message is an argument and not part of the format, so braces inside it come out
    // unchanged.
    std::string text = ZavDebug::FormatComposite(format, {std::string(message)});
    switch (type) {
        case LogType::Warning:
            Engine::Log::Warning(text);
            break;
        case LogType::Error:
            Engine::Log::Error(text);
            break;
        case LogType::Exception:
            Engine::Log::Exception(text);
            break;
        case LogType::Default:
            Engine::Log::Info(text);
            break;
    }
}

// A null pointer holds nothing to report, so the word "null" is logged in its place.
void EngineLogHandler::LogException(const std::exception_ptr& exception, const Engine::Object*) {
    if (exception)
        Engine::Log::Exception(exception);
    else
        Engine::Log::Exception(std::string_view("null"));
}

// Asked again at every output, so installing or clearing a handler takes effect with the next
// line.
ILogHandler& ZavDebug::Handler() {
    auto& s = S();
    return s.originalLogHandler ? *s.originalLogHandler : s.fallbackLogHandler;
}

// ---- formatting ----

FormattedLog ZavDebug::FormatLog(std::string_view message, std::optional<LogStyle> style, LogCategory category,
                                 std::optional<TextFormat> format, std::optional<TextColor> color,
                                 std::optional<TextSize> size, std::string_view tag) {
    auto& s = S();
    // A rejected message comes back undecorated and leaves nothing in the ring.
    if (!IsVisible(category) || IsBlocked(message)) return {std::string(message), false};

    // The raw message takes the slot first and the decorated text replaces it at the end. If
    // WrapOf throws on an undeclared value in between, the ring still holds what was to be logged.
    int slot = s.ringWriteIndex;
    s.ring[slot] = std::string(message);
    // After the last slot comes slot 0 again. Once the ring is full, each new line overwrites the
    // oldest and the count stays at the capacity.
    s.ringWriteIndex = (s.ringWriteIndex + 1) % RING_CAPACITY;
    if (s.ringCount < RING_CAPACITY) ++s.ringCount;

    std::string text(message);
    // Each step wraps the result of the one before, so the order fixes the nesting: bold red text
    // has its colour tags outside its bold tags, and size goes around both. A value given by the
    // caller wins over the current setting.
    text = Wrapped(WrapOf(STYLE_WRAPS, style.value_or(s.currentStyle)), text);
    text = Wrapped(WrapOf(FORMAT_WRAPS, format.value_or(s.currentFormat)), text);
    text = Wrapped(WrapOf(COLOR_WRAPS, color.value_or(s.currentTextColor)), text);
    text = Wrapped(WrapOf(SIZE_WRAPS, size.value_or(s.currentTextSize)), text);
    // The tag is added after all wrapping, so it stands in front of the rich-text tags and stays
    // undecorated.
    if (!tag.empty()) text = "#" + std::string(tag) + "# " + text;

    // The ring takes its copy before the text is moved into the result.
    s.ring[slot] = text;
    return {std::move(text), true};
}

// Replaces numbered placeholders with arguments and doubled braces with single ones: "{1}-{0}"
// with a and b gives "b-a", and "{{0}}" gives "{0}". A placeholder that is unclosed, not a number
// or beyond the arguments throws; a single closing brace is copied as it is.
std::string ZavDebug::FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = format.find('}', i);
            if (close == std::string_view::npos) throw std::invalid_argument("composite format: unclosed '{'");
            std::string_view inside = format.substr(i + 1, close - i - 1);
            // Alignment (",n") and format (":f") parts are accepted and ignored: the logger only ever fills
            // texts.
            size_t cut = inside.find_first_of(",:");
            // Without a comma or colon the cut is npos and the whole inside is kept; "0,5:F2" is
            // cut to "0". An empty remainder is rejected below, so "{}" and "{:F2}" throw.
            std::string_view digits = inside.substr(0, cut);
            if (digits.empty() ||
                !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
                throw std::invalid_argument("composite format: bad placeholder");
            // Only digits get this far, but a number too large for unsigned long makes stoul throw
            // std::out_of_range instead.
            size_t index = std::stoul(std::string(digits));
            if (index >= args.size()) throw std::invalid_argument("composite format: index out of range");
            // The inserted text is not scanned again, so braces in an argument survive. Moving to
            // the closing brace lets the loop continue right behind the placeholder.
            out += args[index];
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ZavDebug::ToText(int32_t value) {
    return std::to_string(value);
}
// The shortest digits that read back as the same value: 0.1f becomes "0.1", where std::to_string
// would write "0.100000".
std::string ZavDebug::ToText(float value) {
    return fmt::format("{}", value);
}
std::string ZavDebug::ToText(double value) {
    return fmt::format("{}", value);
}
// Capitalised, where fmt would write "true" and "false".
std::string ZavDebug::ToText(bool value) {
    return value ? "True" : "False";
}

// ---- styled forms ----

void ZavDebug::Log(std::string_view message, const LogOptions& options) {
    // Formatting comes first because it is also the filter; its shouldLog decides whether the line
    // goes out. The warning, error and exception forms take the same path and differ in their
    // output call.
    auto r = FormatWith(message, options);
    if (r.shouldLog) OutputLog(r.text);
}
void ZavDebug::LogWarning(std::string_view message, const LogOptions& options) {
    auto r = FormatWith(message, options);
    if (r.shouldLog) OutputWarning(r.text);
}
void ZavDebug::LogError(std::string_view message, const LogOptions& options) {
    auto r = FormatWith(message, options);
    if (r.shouldLog) OutputError(r.text);
}
void ZavDebug::LogException(std::string_view message, const LogOptions& options) {
    auto r = FormatWith(message, options);
    // The output call accepts only an exception pointer, so the decorated text is packed into a
    // new runtime_error, and the handler finds it in what().
    if (r.shouldLog) OutputException(std::make_exception_ptr(std::runtime_error(r.text)));
}

// ---- plain forms ----

void ZavDebug::Log(const LogObject& message, const Engine::Object* context) {
    // These forms take no options, but they do pass a context object on to the handler.
    auto r = FormatPlain(message.Text());
    if (r.shouldLog) OutputLog(r.text, context);
}
void ZavDebug::LogWarning(const LogObject& message, const Engine::Object* context) {
    auto r = FormatPlain(message.Text());
    if (r.shouldLog) OutputWarning(r.text, context);
}
void ZavDebug::LogError(const LogObject& message, const Engine::Object* context) {
    auto r = FormatPlain(message.Text());
    if (r.shouldLog) OutputError(r.text, context);
}
// Assertions share the error path, so a handler cannot tell them from ordinary errors.
void ZavDebug::LogAssertion(const LogObject& message, const Engine::Object* context) {
    LogError(message, context);
}

void ZavDebug::LogFormat(std::string_view format, const std::vector<std::string>& args) {
    LogFormat(nullptr, format, args);
}
void ZavDebug::LogFormat(const Engine::Object* context, std::string_view format, const std::vector<std::string>& args) {
    // The text is composed before it is filtered, so a blocked tag that arrives in an argument is
    // caught too. It also means that a malformed format throws even when the line would have been
    // hidden.
    auto r = FormatPlain(FormatComposite(format, args));
    if (r.shouldLog) OutputLog(r.text, context);
}
void ZavDebug::LogWarningFormat(std::string_view format, const std::vector<std::string>& args) {
    LogWarningFormat(nullptr, format, args);
}
void ZavDebug::LogWarningFormat(const Engine::Object* context, std::string_view format,
                                const std::vector<std::string>& args) {
    auto r = FormatPlain(FormatComposite(format, args));
    if (r.shouldLog) OutputWarning(r.text, context);
}
void ZavDebug::LogErrorFormat(std::string_view format, const std::vector<std::string>& args) {
    LogErrorFormat(nullptr, format, args);
}
void ZavDebug::LogErrorFormat(const Engine::Object* context, std::string_view format,
                              const std::vector<std::string>& args) {
    auto r = FormatPlain(FormatComposite(format, args));
    if (r.shouldLog) OutputError(r.text, context);
}
void ZavDebug::LogAssertionFormat(std::string_view format, const std::vector<std::string>& args) {
    // The null context selects the overload that does the work; without it the call would lead
    // back to the form without a context.
    LogErrorFormat(nullptr, format, args);
}
void ZavDebug::LogAssertionFormat(const Engine::Object* context, std::string_view format,
                                  const std::vector<std::string>& args) {
    LogErrorFormat(context, format, args);
}
void ZavDebug::LogException(const std::exception_ptr& exception, const Engine::Object* context) {
    // The exception's text serves the filter and the ring only. The handler receives the original
    // exception, free of decoration and with its type intact.
    auto r = FormatPlain(ExceptionText(exception));
    if (r.shouldLog) OutputException(exception, context);
}

// ---- unfiltered ----

void ZavDebug::Log(const LogObject& message) {
    // Nothing is recorded on this path, so GetLogs and DumpLogs will not show the line later.
    OutputLog(message.Text());
}
void ZavDebug::LogWarning(const LogObject& message) {
    OutputWarning(message.Text());
}
void ZavDebug::LogError(const LogObject& message) {
    OutputError(message.Text());
}

// ---- ring ----

ZavDebug::RecentLogs::iterator::iterator(int start, int position, int count)
    : _start(start), _position(position), _count(count) {
    // The first entry may itself be empty, so a new iterator moves to one with text at once. An
    // end iterator already stands at the count and stays there.
    SkipEmpty();
}

// The position counts from the oldest entry and wraps: in a ring of 64 slots, start 60 and
// position 10 give slot 6.
const std::string& ZavDebug::RecentLogs::iterator::operator*() const {
    return S().ring[(_start + _position) % RING_CAPACITY];
}

ZavDebug::RecentLogs::iterator& ZavDebug::RecentLogs::iterator::operator++() {
    ++_position;
    SkipEmpty();
    return *this;
}

// An empty entry comes from an empty message logged with no decoration. Skipped entries still
// count toward the limit, so a walk can yield fewer lines than were asked for.
void ZavDebug::RecentLogs::iterator::SkipEmpty() {
    while (_position < _count && S().ring[(_start + _position) % RING_CAPACITY].empty()) ++_position;
}

// Fixes the number of entries that end() relies on, so begin() has to run first, as it does in a
// range-based for. A negative maximum gives an empty range.
ZavDebug::RecentLogs::iterator ZavDebug::RecentLogs::begin() const {
    const auto& s = S();
    _count = std::max(0, std::min(_maxCount, s.ringCount));
    // Steps back from the write index to the oldest entry. In a ring of 10 with index 2 and 5
    // entries this is (2 - 5 + 10) % 10 = 7; without the added capacity the remainder would be
    // negative.
    int start = (s.ringWriteIndex - s.ringCount + RING_CAPACITY) % RING_CAPACITY;
    return iterator(start, 0, _count);
}

ZavDebug::RecentLogs::iterator ZavDebug::RecentLogs::end() const {
    // The start does not matter here, as an end iterator is not dereferenced.
    return iterator(0, _count, _count);
}

// Line breaks go between lines only, so the result has none at its end, and an empty ring gives an
// empty string.
std::string ZavDebug::GetLogs(int maxCount) {
    std::string out;
    bool first = true;
    for (const auto& line : GetRecentLogs(maxCount)) {
        if (!first) out += '\n';
        out += line;
        first = false;
    }
    return out;
}

void ZavDebug::DumpLogs(int maxCount) {
    // Goes directly to output, because the lines were decorated when recorded; a second pass
    // through FormatLog would wrap them again and add them to the ring.
    for (const auto& line : GetRecentLogs(maxCount).ToVector()) OutputLog(line);
}

// Empties the ring only; settings and handler stay as they are.
void ZavDebug::ResetLogs() {
    auto& s = S();
    for (auto& slot : s.ring) slot.clear();
    s.ringWriteIndex = 0;
    s.ringCount = 0;
}

// ---- settings ----

void ZavDebug::SetVisibleLogCategory(std::shared_ptr<std::vector<LogCategory>> categories, bool) {
    // Keeps the caller's list itself and not a copy, so later edits to it count from the next
    // message on. The unnamed flag has no effect here or in the setters below.
    S().visibleLogCategories = std::move(categories);
}
void ZavDebug::SetLogStyle(LogStyle style, bool) {
    S().currentStyle = style;
}
void ZavDebug::SetTextFormat(TextFormat format, bool) {
    S().currentFormat = format;
}
void ZavDebug::SetTextColor(TextColor color, bool) {
    S().currentTextColor = color;
}
void ZavDebug::SetTextSize(TextSize size, bool) {
    S().currentTextSize = size;
}
void ZavDebug::SetBlockedTags(std::shared_ptr<std::vector<std::string>> tags, bool) {
    S().blockedTags = std::move(tags);
}
void ZavDebug::ResetVisibleLogCategory() {
    S().visibleLogCategories = AllCategories();
}
void ZavDebug::ResetBlockedTags() {
    // A new list is put in place instead of clearing the old one, which may still belong to the
    // caller who set it.
    S().blockedTags = std::make_shared<std::vector<std::string>>();
}
// Restores decoration and visible categories. Blocked tags, the handler and the ring each have a
// call of their own.
void ZavDebug::ResetAllSettings() {
    auto& s = S();
    s.currentStyle = LogStyle::Default;
    s.currentFormat = TextFormat::Default;
    s.currentTextColor = TextColor::Default;
    s.currentTextSize = TextSize::Default;
    ResetVisibleLogCategory();
}

// This is the list the filter reads, so a change made through it takes effect at once. The
// reference follows a later replacement; copy the pointer to hold on to the present list.
const std::shared_ptr<std::vector<LogCategory>>& ZavDebug::VisibleLogCategories() {
    return S().visibleLogCategories;
}
LogStyle ZavDebug::CurrentStyle() {
    return S().currentStyle;
}
TextFormat ZavDebug::CurrentFormat() {
    return S().currentFormat;
}
TextColor ZavDebug::CurrentTextColor() {
    return S().currentTextColor;
}
TextSize ZavDebug::CurrentTextSize() {
    return S().currentTextSize;
}
const std::shared_ptr<std::vector<std::string>>& ZavDebug::BlockedTags() {
    return S().blockedTags;
}
// Null as long as no handler is installed, even though output then goes to the built-in one.
ILogHandler* ZavDebug::OriginalLogHandler() {
    return S().originalLogHandler;
}
// The logger does not own the handler. It must stay alive until another one, or null, is set.
void ZavDebug::SetOriginalLogHandler(ILogHandler* handler) {
    S().originalLogHandler = handler;
}

// ---- output ----

void ZavDebug::OutputLog(std::string_view message, const Engine::Object* context) {
    // The fixed format keeps the handler's contract of one placeholder that stands for the whole
    // message.
    Handler().LogFormat(LogType::Default, context, "{0}", message);
}
void ZavDebug::OutputWarning(std::string_view message, const Engine::Object* context) {
    Handler().LogFormat(LogType::Warning, context, "{0}", message);
}
void ZavDebug::OutputError(std::string_view message, const Engine::Object* context) {
    Handler().LogFormat(LogType::Error, context, "{0}", message);
}
// The pointer itself is passed on, so a handler can rethrow it and examine the original exception.
void ZavDebug::OutputException(const std::exception_ptr& exception, const Engine::Object* context) {
    Handler().LogException(exception, context);
}

}  // namespace ZAV::Debugging
