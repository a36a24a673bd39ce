/*
 * Each descriptor answers its name and define symbol through the interface, while its listing data
 * comes from a static Attribute() that needs the concrete type but no instance.
 */
#pragma once
// The outside-service modules of the game: analytics and purchases are built in; notifications exist as
// a descriptor only.

#include "services/modules/IThirdPartyModule.h"

namespace ZAV::ThirdParty {

class AnalyticsModule final : public IThirdPartyModule {
public:
    static ModuleAttribute Attribute() {
        // The highest priority of the three, so with higher first the order is 100, 90, 80.
        return {"Analytics", "Outside analytics service: event tracking and the install id", 100};
    }
    std::string ModuleName() const override { return "Analytics"; }
    std::string DefineSymbol() const override { return "ZAV_ANALYTICS_ENABLED"; }
};

class InAppPurchaseModule final : public IThirdPartyModule {
public:
    static ModuleAttribute Attribute() {
        return {"InAppPurchase", "App-store billing integration for in-app purchases", 90};
    }
    // Repeats the display name in Attribute(); the two literals are separate and must be changed
    // together to stay equal.
    std::string ModuleName() const override { return "InAppPurchase"; }
    std::string DefineSymbol() const override { return "ZAV_IAP_ENABLED"; }
};

class NotificationsModule final : public IThirdPartyModule {
public:
    static ModuleAttribute Attribute() { return {"Notifications", "Mobile push and local notifications", 80}; }
    std::string ModuleName() const override { return "Notifications"; }
    std::string DefineSymbol() const override { return "ZAV_NOTIFICATIONS_ENABLED"; }
};

}  // namespace ZAV::ThirdParty
