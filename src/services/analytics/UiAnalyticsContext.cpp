#include "services/analytics/UiAnalyticsContext.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace ZAV::ThirdParty {

namespace {
bool IsBlank(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); });
}

// The key's characters, "-" read as "_". Bytes that are no UTF-8 stand as themselves (below any code point),
// so they match only the same bytes.
std::vector<UChar32> KeyCharacters(const std::string& key) {
    std::vector<UChar32> out;
    out.reserve(key.size());
    const auto length = static_cast<int32_t>(key.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(key.data(), i, length, c);
        if (c < 0) {
            for (int32_t b = start; b < i; ++b) out.push_back(-1 - static_cast<unsigned char>(key[b]));
            continue;
        }
        out.push_back(c == '-' ? '_' : c);
    }
    return out;
}

// Letters of any script match whatever their case: by case folding ("É" and "é", "Σ" and "ς"), or by their
// lower-case forms where folding leaves them apart ("İ" and "i").
bool SameKeyCharacter(UChar32 a, UChar32 b) {
    if (a == b) return true;
    if (a < 0 || b < 0) return false;
    return u_foldCase(a, U_FOLD_CASE_DEFAULT) == u_foldCase(b, U_FOLD_CASE_DEFAULT) || u_tolower(a) == u_tolower(b);
}
}  // namespace

UiAnalyticsContext::UiAnalyticsContext() : UiAnalyticsContext([] { return std::chrono::system_clock::now(); }) {}

UiAnalyticsContext::UiAnalyticsContext(Clock utcNow) : _utcNow(std::move(utcNow)) {}

void UiAnalyticsContext::RecordScreenOpened(const std::string& screenName) {
    _lastScreenName = SanitizeUiValue(screenName);
}

void UiAnalyticsContext::RecordButtonClicked(const std::string& buttonName, const std::string& context) {
    _lastButtonName = SanitizeUiValue(buttonName);
    _lastButtonContext = SanitizeUiValue(context);
    _lastButtonUtc = _utcNow();
}

std::string UiAnalyticsContext::GetCloseReason(const std::string& context) const {
    const bool recorded = _lastButtonUtc != std::chrono::system_clock::time_point::min();
    const bool recent = recorded && EqualsUiKey(_lastButtonContext, context) &&
                        _utcNow() - _lastButtonUtc <= std::chrono::system_clock::duration(RecentClickWindow);
    if (recent && !IsCloseButton(_lastButtonName)) return CloseReasonCta;
    return CloseReasonX;
}

std::string UiAnalyticsContext::SanitizeUiValue(const std::string& value) {
    return IsBlank(value) ? Unknown : value;
}

bool UiAnalyticsContext::IsCloseButton(const std::string& buttonName) {
    for (const char* name : {"close_button", "x_button", "close", "x"}) {
        if (EqualsUiKey(buttonName, name)) return true;
    }
    return false;
}

bool UiAnalyticsContext::EqualsUiKey(const std::string& left, const std::string& right) {
    if (IsBlank(left) || IsBlank(right)) return false;
    const auto a = KeyCharacters(left);
    const auto b = KeyCharacters(right);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameKeyCharacter);
}

}  // namespace ZAV::ThirdParty
