#include "services/analytics/UiAnalyticsContext.h"

#include <algorithm>
#include <cctype>

namespace ZAV::ThirdParty {

namespace {
bool IsBlank(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); });
}

char Fold(char c) {
    if (c == '-') return '_';
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
    if (left.size() != right.size()) return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (Fold(left[i]) != Fold(right[i])) return false;
    }
    return true;
}

}  // namespace ZAV::ThirdParty
