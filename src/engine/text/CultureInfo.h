#pragma once
// A culture's text rules through ICU: upper, lower and title casing (so Turkish maps i to İ and ı to I)
// and the "N" number formats (grouped, with a fixed number of decimals). Immutable; cheap to copy.

#include "engine/device/DeviceLocale.h"

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class CultureInfo {
public:
    // The culture of a language tag ("de-DE", "tr"); none when the tag names no language ICU knows,
    // or a region it does not know.
    static std::optional<CultureInfo> Find(std::string_view tag);
    // The invariant-like fallback every build has.
    static CultureInfo English();
    // The device's culture (its process locale), English when that names none. Numbers on screen follow
    // the device, not the game's language, as players expect of their own digits.
    static CultureInfo Current(const EnvironmentLookup& lookup = ProcessEnvironment());

    // The canonical tag ("de-DE").
    const std::string& Name() const { return _name; }

    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;
    // Each word's first letter upper case and the rest lower case; a word written wholly in capitals
    // (an acronym such as "VIP") is left as it is.
    std::string ToTitleCase(std::string_view text) const;

    // "N" (two decimals) or "N0" .. "N15": grouped digits and that many decimals, halves rounded away
    // from zero; none for any other format text.
    std::optional<std::string> FormatNumber(double value, std::string_view format) const;
    std::string FormatNumber(double value, int decimals) const;
    // The same for a number written out in plain digits ("-12345678901234567890.5"), every digit kept
    // (none through a double); none when the text is no such number or `decimals` is not 0 .. 999.
    std::optional<std::string> FormatDecimal(std::string_view plainNumber, int decimals) const;

private:
    explicit CultureInfo(std::string name) : _name(std::move(name)) {}
    std::string _name;
};

}  // namespace Engine
