#pragma once
// Forward declarations of the services module, for headers that only hold or pass its types.

namespace ZAV::ThirdParty {
class IAnalyticsService;
class IAnalyticsEventMappingService;
class AnalyticsEventMappingService;
struct AnalyticsEventMappingConfig;
class FirebaseAnalyticsService;
class IFirebaseInitializer;
class ICrashlyticsService;
class UiAnalyticsContext;
}  // namespace ZAV::ThirdParty
