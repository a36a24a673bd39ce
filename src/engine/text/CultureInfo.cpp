/*
 * Turns UTF-8 text and numbers into a culture's written form by way of ICU. A culture holds just
 * its canonical tag, which Find checks and normalises; each operation builds an ICU locale from
 * that tag again, so no ICU object is kept between calls. Casing converts to UTF-16, works there
 * and converts back. The format-string overload of FormatNumber only parses the decimals and hands
 * over to the numeric one.
 */
#include "engine/text/CultureInfo.h"

#include "engine/device/DeviceLocale.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <charconv>

namespace Engine {

namespace {

// Falls back to English on a tag ICU rejects, so casing and formatting have a locale to work with
// and need no error path of their own.
icu::Locale LocaleOf(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(name, status);
    return U_FAILURE(status) ? icu::Locale::getEnglish() : locale;
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The length is passed explicitly because a string_view need not end in a null byte.
icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Combining marks count as part of a word, so an accent stored as its own code point doesn't split
// the word and start a new capital after it.
bool IsWordPart(UChar32 c) {
    const int8_t type = u_charType(c);
    return u_isalnum(c) || type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// The plain ASCII apostrophe and the curly right quote.
bool IsApostrophe(UChar32 c) {
    return c == 0x27 || c == 0x2019;
}

// A word with letters but no lower-case letter is an acronym or a shout: title casing keeps it.
bool IsAllCapitals(const icu::UnicodeString& word) {
    // Digits and marks are neutral: "MP3" counts as all capitals, while "123" has no letter and
    // does not. A lone capital such as "A" counts too.
    bool anyLetter = false;
    for (int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
        const UChar32 c = word.char32At(i);
        if (u_isULowercase(c)) return false;
        if (u_isUUppercase(c)) anyLetter = true;
    }
    return anyLetter;
}

}  // namespace

std::optional<CultureInfo> CultureInfo::Find(std::string_view tag) {
    if (tag.empty()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale =
        icu::Locale::forLanguageTag(icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
    // A tag can parse without error and still carry no language, so the empty language is tested
    // separately.
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    // ICU keeps any well-formed subtag; only its ISO tables tell a real language or region from a made-up one.
    if (*locale.getISO3Language() == '\0') return std::nullopt;
    // The region is optional: "de" passes without one, and only a region that is present must be
    // in the ISO table.
    if (*locale.getCountry() != '\0' && *locale.getISO3Country() == '\0') return std::nullopt;
    status = U_ZERO_ERROR;
    std::string name = locale.toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || name.empty()) return std::nullopt;
    return CultureInfo(std::move(name));
}

CultureInfo CultureInfo::English() {
    return CultureInfo("en-US");
}

// Find rejects an empty or unknown device tag, and both cases end in English.
CultureInfo CultureInfo::Current(const EnvironmentLookup& lookup) {
    auto culture = Find(DeviceLanguageTag(lookup));
    return culture ? *culture : English();
}

// toUpper changes s in place and returns it. The result can be longer than the input, as with the
// German sharp s, which becomes SS.
std::string CultureInfo::ToUpper(std::string_view text) const {
    icu::UnicodeString s = FromUtf8(text);
    return ToUtf8(s.toUpper(LocaleOf(_name)));
}

std::string CultureInfo::ToLower(std::string_view text) const {
    icu::UnicodeString s = FromUtf8(text);
    return ToUtf8(s.toLower(LocaleOf(_name)));
}

// Copies separators through unchanged and cases one word at a time. "don't PANIC" gives "Don't
// PANIC": the first word is recased, the second is kept. Indexes count UTF-16 units, so each step
// uses moveIndex32 to avoid cutting a surrogate pair in half.
std::string CultureInfo::ToTitleCase(std::string_view text) const {
    const icu::Locale locale = LocaleOf(_name);
    const icu::UnicodeString source = FromUtf8(text);
    icu::UnicodeString out;
    int32_t i = 0;
    while (i < source.length()) {
        const UChar32 c = source.char32At(i);
        if (!IsWordPart(c)) {
            out.append(c);
            i = source.moveIndex32(i, 1);
            continue;
        }
        int32_t end = i;
        // Extends end to just past the word. The character at i is already known to be a word
        // part, so end moves at least once and the outer loop advances.
        while (end < source.length()) {
            const UChar32 d = source.char32At(end);
            const int32_t next = source.moveIndex32(end, 1);
            // "don't" is one word; a quote mark at a word's edge is not part of it.
            const bool inner = IsApostrophe(d) && next < source.length() && IsWordPart(source.char32At(next));
            if (!IsWordPart(d) && !inner) break;
            end = next;
        }
        icu::UnicodeString word(source, i, end - i);
        if (IsAllCapitals(word)) {
            out.append(word);
        } else {
            // The first code point may take two units, so its end is computed rather than assumed
            // to be 1.
            const int32_t firstEnd = word.moveIndex32(0, 1);
            icu::UnicodeString first(word, 0, firstEnd);
            icu::UnicodeString rest(word, firstEnd);
            out.append(first.toUpper(locale)).append(rest.toLower(locale));
        }
        i = end;
    }
    return ToUtf8(out);
}

// In en-US, 1234.5 with 2 decimals gives "1,234.50". If ICU fails, the number still appears, but
// ungrouped and with the six decimals of std::to_string.
std::string CultureInfo::FormatNumber(double value, int decimals) const {
    namespace number = icu::number;
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = number::NumberFormatter::withLocale(LocaleOf(_name))
                               .precision(number::Precision::fixedFraction(decimals))
                               .roundingMode(UNUM_ROUND_HALFUP)
                               .grouping(UNUM_GROUPING_ON_ALIGNED)
                               .formatDouble(value, status);
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::to_string(value);
    return ToUtf8(text);
}

std::optional<std::string> CultureInfo::FormatDecimal(std::string_view plainNumber, int decimals) const {
    namespace number = icu::number;
    if (decimals < 0 || decimals > 999) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted =
        number::NumberFormatter::withLocale(LocaleOf(_name))
            .precision(number::Precision::fixedFraction(decimals))
            .roundingMode(UNUM_ROUND_HALFUP)
            .grouping(UNUM_GROUPING_ON_ALIGNED)
            .formatDecimal(icu::StringPiece(plainNumber.data(), static_cast<int32_t>(plainNumber.size())), status);
    // ICU calls do nothing once status holds a failure, so the single check below covers both
    // parsing and formatting.
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    return ToUtf8(text);
}

// "N" gives 2 decimals and "n0" gives none.
std::optional<std::string> CultureInfo::FormatNumber(double value, std::string_view format) const {
    if (format.empty() || (format[0] != 'N' && format[0] != 'n')) return std::nullopt;
    int decimals = 2;
    if (format.size() > 1) {
        const char* begin = format.data() + 1;
        const char* end = format.data() + format.size();
        auto [ptr, error] = std::from_chars(begin, end, decimals);
        // from_chars accepts a minus sign and stops at the first non-digit, so "N-1" is caught by
        // the range test and "N2x" by ptr falling short of end.
        if (error != std::errc() || ptr != end || decimals < 0 || decimals > 15) return std::nullopt;
    }
    return FormatNumber(value, decimals);
}

}  // namespace Engine
