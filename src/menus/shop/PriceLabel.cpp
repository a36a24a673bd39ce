#include "menus/shop/PriceLabel.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace ZAV::Runtime::Core::UI::Shop {

namespace {
// Any Unicode white space: store texts come with no-break and thin spaces around and inside prices.
std::string_view Trim(std::string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(text.data(), next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(text.data(), start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

bool HasLetterOrCurrency(std::string_view text) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return true;  // not UTF-8: certainly not a bare number
        if (u_isalpha(c) || u_charType(c) == U_CURRENCY_SYMBOL) return true;
    }
    return false;
}

struct Separators {
    std::string group;
    std::string decimal;
};

// Read off the culture's own writing of a known number, so the rules come from the same place as the output.
Separators SeparatorsOf(const Engine::CultureInfo& culture) {
    const std::string sample = culture.FormatNumber(1234.5, 1);  // "1,234.5", "1.234,5", "1 234,5"
    const size_t one = sample.find('1');
    const size_t two = sample.find('2');
    const size_t four = sample.find('4');
    const size_t five = sample.rfind('5');
    if (one == std::string::npos || two == std::string::npos || four == std::string::npos ||
        five == std::string::npos) {
        return {",", "."};
    }
    return {sample.substr(one + 1, two - one - 1), sample.substr(four + 1, five - four - 1)};
}

// Leading or trailing white space and sign, grouping and one decimal separator, as a number style that
// allows those would read it. The number comes back in plain digits ("-1234.5"), as exact as it was written:
// a store's long price must not come out with other digits.
std::optional<std::string> ParseNumber(std::string_view text, const Separators& separators) {
    std::string_view body = Trim(text);
    bool negative = false;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    } else if (!body.empty() && (body.back() == '-' || body.back() == '+')) {
        negative = body.back() == '-';
        body.remove_suffix(1);
    }
    body = Trim(body);
    std::string plain = negative ? "-" : "";
    bool decimalSeen = false;
    bool digitSeen = false;
    for (size_t i = 0; i < body.size();) {
        const char c = body[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            plain.push_back(c);
            digitSeen = true;
            ++i;
        } else if (!decimalSeen && !separators.decimal.empty() && body.substr(i).starts_with(separators.decimal)) {
            if (!digitSeen) plain.push_back('0');  // ".5" is 0.5
            plain.push_back('.');
            decimalSeen = true;
            i += separators.decimal.size();
        } else if (!decimalSeen && digitSeen && !separators.group.empty() &&
                   body.substr(i).starts_with(separators.group)) {
            // A separator stands between groups of three digits; "0.99" is no grouped number in a culture
            // that groups with a point, and is read in the invariant culture instead of as 99.
            i += separators.group.size();
            size_t digits = 0;
            while (i + digits < body.size() && std::isdigit(static_cast<unsigned char>(body[i + digits]))) ++digits;
            if (digits != 3) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!digitSeen) return std::nullopt;
    if (plain.back() == '.') plain.pop_back();  // "5." is 5
    return plain;
}
}  // namespace

std::string FormatPriceLabel(std::string_view rawPrice, const Engine::CultureInfo& culture) {
    const std::string_view trimmed = Trim(rawPrice);
    if (trimmed.empty()) return {};
    if (HasLetterOrCurrency(trimmed)) return std::string(trimmed);
    auto value = ParseNumber(trimmed, SeparatorsOf(culture));
    if (!value) value = ParseNumber(trimmed, {",", "."});
    if (!value) return std::string(trimmed);
    const size_t mark = trimmed.find_first_of(".,");
    const size_t decimals = mark == std::string_view::npos ? 0 : trimmed.size() - mark - 1;
    auto formatted = culture.FormatDecimal(*value, static_cast<int>(std::min<size_t>(decimals, 1000)));
    return formatted ? *formatted : std::string(trimmed);
}

std::string FormatAmount(int64_t amount, const Engine::CultureInfo& culture) {
    return culture.FormatNumber(static_cast<double>(amount), 0);
}

}  // namespace ZAV::Runtime::Core::UI::Shop
