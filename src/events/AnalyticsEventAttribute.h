#pragma once

namespace ZAV::Runtime::Core {

// Marks a publication as meant for analytics.
struct AnalyticsEventAttribute {
    bool CustomEvent = false;

    constexpr AnalyticsEventAttribute() = default;
    constexpr explicit AnalyticsEventAttribute(bool customEvent) : CustomEvent(customEvent) {}
};

}  // namespace ZAV::Runtime::Core
