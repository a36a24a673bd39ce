#pragma once
// Remembers the last screen and the last button click so that screen, popup and overlay events can say
// where the player came from and why an element closed. Lives as long as the app. Main thread.

#include <chrono>
#include <functional>
#include <string>

namespace ZAV::ThirdParty {

class UiAnalyticsContext {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* Unknown = "unknown";
    static constexpr const char* CloseReasonX = "x";
    static constexpr const char* CloseReasonCta = "CTA";
    static constexpr std::chrono::seconds RecentClickWindow{5};

    // The device's UTC clock.
    UiAnalyticsContext();
    explicit UiAnalyticsContext(Clock utcNow);

    const std::string& PreviousScreenName() const { return _lastScreenName; }
    void RecordScreenOpened(const std::string& screenName);
    // `context` is the UI id of the element that owns the button.
    void RecordButtonClicked(const std::string& buttonName, const std::string& context);
    // "x" unless the last click, at most 5 s ago, was a non-close button of this element: then "CTA".
    std::string GetCloseReason(const std::string& context) const;

    // "unknown" for an empty or blank value.
    static std::string SanitizeUiValue(const std::string& value);
    static bool IsCloseButton(const std::string& buttonName);
    // Equal ignoring case, with "-" and "_" alike; a blank side never matches.
    static bool EqualsUiKey(const std::string& left, const std::string& right);

private:
    Clock _utcNow;
    std::string _lastScreenName = Unknown;
    std::string _lastButtonContext = Unknown;
    std::string _lastButtonName = Unknown;
    // The smallest time point: no click yet.
    std::chrono::system_clock::time_point _lastButtonUtc = std::chrono::system_clock::time_point::min();
};

}  // namespace ZAV::ThirdParty
