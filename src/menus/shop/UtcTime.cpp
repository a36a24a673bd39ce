/*
 * Converts UTC times to the text kept in the save and back, and turns a remaining time into a
 * countdown. FormatRoundTrip writes one fixed form with seven fraction digits, while ParseUtc also
 * takes looser ones: a date alone, a space for the T, no seconds, or an offset from UTC. The
 * parser walks the text with one position, which Digits and Accept move forward only when they
 * succeed. Text that does not fit gives nullopt and no exception.
 */
#include "menus/shop/UtcTime.h"

#include <cctype>
#include <cstdio>

namespace ZAV::Runtime::Core::UI::Shop {

namespace {
using std::chrono::duration_cast;
// The round-trip text counts in ticks of 100 ns.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Returns a view into the caller's text, which has to outlive it. The casts are needed because
// isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t count, int& value) {
    // Tested first, so the loop cannot read past the end of the text.
    if (pos + count > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    // Moves only after all the digits were read; on failure the position stays, though value may
    // hold a partial number.
    pos += count;
    return true;
}

// A mismatch changes nothing, so a caller may ignore the result where the character is optional.
bool Accept(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}
}  // namespace

std::string FormatRoundTrip(UtcTime time) {
    // Floor and not truncation: a time before 1970 still falls on its own day, and the time within
    // the day stays positive.
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{days};
    // Anything finer than 100 ns is cut off here.
    const auto inDay = duration_cast<Ticks>(time - days);
    const int64_t ticks = inDay.count();
    const int64_t seconds = ticks / 10'000'000;
    char buffer[128];  // room for any value the formats could be given, so the compiler sees no truncation
    // At 01:01:01.5 the day has 3661 whole seconds, which give 1 hour, 61 % 60 = 1 minute and 1
    // second, and 5,000,000 ticks remain: T01:01:01.5000000Z.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(ticks % 10'000'000));
    return buffer;
}

std::optional<UtcTime> ParseUtc(std::string_view raw) {
    const std::string_view text = Trim(raw);
    if (text.empty()) return std::nullopt;
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, pos, 4, year) || !Accept(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Accept(text, pos, '-') || !Digits(text, pos, 2, day)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses dates that do not exist, such as month 13 or 29 February 2023.
    if (!date.ok()) return std::nullopt;
    Ticks fraction{0};
    std::chrono::minutes offset{0};
    // A date alone is valid and means midnight UTC.
    if (pos < text.size()) {
        if (!Accept(text, pos, 'T') && !Accept(text, pos, ' ')) return std::nullopt;
        if (!Digits(text, pos, 2, hour) || !Accept(text, pos, ':') || !Digits(text, pos, 2, minute)) {
            return std::nullopt;
        }
        if (Accept(text, pos, ':')) {
            if (!Digits(text, pos, 2, second)) return std::nullopt;
            if (Accept(text, pos, '.')) {
                // The first fraction digit is worth 1,000,000 ticks, so ".5" adds 5,000,000, half
                // a second. After the seventh digit the scale is 0, and further digits are read
                // but add nothing.
                int64_t scale = 1'000'000;
                size_t digits = 0;
                while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                    if (scale > 0) fraction += Ticks{(text[pos] - '0') * scale};
                    scale /= 10;
                    ++pos;
                    ++digits;
                }
                // A point with no digits after it is refused.
                if (digits == 0) return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        // Nothing is left to do for Z, as the offset is already zero. A text with neither Z nor an
        // offset is read as UTC as well.
        if (Accept(text, pos, 'Z')) {
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int offsetHours = 0, offsetMinutes = 0;
            if (!Digits(text, pos, 2, offsetHours)) return std::nullopt;
            // The colon is optional, so +05:30, +0530 and +05 are all accepted.
            Accept(text, pos, ':');
            if (pos < text.size() && !Digits(text, pos, 2, offsetMinutes)) return std::nullopt;
            if (offsetHours > 14 || offsetMinutes > 59) return std::nullopt;
            // The sign covers hours and minutes together: -05:30 becomes -330 minutes.
            offset = std::chrono::minutes{sign * (offsetHours * 60 + offsetMinutes)};
        }
        // Leftover characters make the whole text invalid, not just its tail.
        if (pos != text.size()) return std::nullopt;
    }
    // Adding up from the day's start lets the offset cross a date: 01:00 on 1 January at +02:00
    // becomes 23:00 UTC on 31 December.
    const auto local = std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                       std::chrono::seconds{second} + fraction;
    // A local time at +02:00 is two hours ahead of UTC.
    return std::chrono::time_point_cast<UtcClock::duration>(local - offset);
}

std::string FormatRemaining(UtcClock::duration remaining) {
    // A time that has already passed is shown as 00:00:00 and not as a negative count.
    if (remaining < UtcClock::duration::zero()) remaining = UtcClock::duration::zero();
    const int64_t total = duration_cast<std::chrono::seconds>(remaining).count();
    // 90,061 seconds are 1 day and 3661 seconds, shown as "1d 01:01:01".
    const int64_t days = total / 86400;
    const int64_t inDay = total % 86400;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", static_cast<long long>(inDay / 3600),
                  static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
    // Below a full day the prefix is left out, so 86,399 seconds read "23:59:59".
    if (days < 1) return clock;
    return std::to_string(days) + "d " + clock;
}

}  // namespace ZAV::Runtime::Core::UI::Shop
