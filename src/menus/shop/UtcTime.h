#pragma once
// The shop's UTC times: the round-trip text the claim records keep, its lenient reading, and the
// countdown text of a cooling-down promotion.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZAV::Runtime::Core::UI::Shop {

using UtcClock = std::chrono::system_clock;
using UtcTime = UtcClock::time_point;
// Where "now" comes from; tests turn the clock by hand.
using UtcNow = std::function<UtcTime()>;

// "2026-12-27T19:41:57.1234567Z": seven fractional digits, always UTC.
std::string FormatRoundTrip(UtcTime time);
// A date, or a date and time with optional seconds, fraction and zone ("Z", "+02:00", "-0530"); a text
// naming no zone is taken as UTC, one naming a zone is converted to UTC. None for blank or unreadable text.
std::optional<UtcTime> ParseUtc(std::string_view raw);
// "05:07:09" under a day, "2d 05:07:09" from a day on; a negative span counts as zero.
std::string FormatRemaining(UtcClock::duration remaining);

}  // namespace ZAV::Runtime::Core::UI::Shop
