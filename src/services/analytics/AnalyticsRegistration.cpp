/*
 * Registers the analytics services with the container builder, so that the container can create
 * the start-up object and hand it the event handlers. The mapping configuration is optional and is
 * shared by the mapping service and the installer of the outside services. Nothing is subscribed
 * to the event bus here; that happens when the start-up object's Start runs.
 */
#include "services/analytics/AnalyticsRegistration.h"

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsEventMappingService.h"
#include "services/analytics/AnalyticsStartup.h"
#include "services/analytics/UiAnalyticsContext.h"

namespace ZAV::ThirdParty {

void RegisterAnalytics(Engine::ContainerBuilder& builder, std::shared_ptr<AnalyticsEventMappingConfig> mappingConfig,
                       FirebaseInstaller firebaseInstaller) {
    // A missing configuration only earns a warning, and registration goes on with the null
    // pointer.
    if (mappingConfig == nullptr) {
        Engine::Log::Warning(
            "[ProjectScope] Analytics mapping config is missing; Firebase services will still be registered.");
    }
    // Registered under its own type even without a configuration (it then converts every name): the
    // handlers ask for it by that type, and without it none of them, nor the start-up, could be made.
    builder.Register<AnalyticsEventMappingService>().WithParameter<AnalyticsEventMappingConfig>(mappingConfig).AsSelf();

    // The installer receives the same pointer, so it too has to cope with null.
    firebaseInstaller.Install(builder, mappingConfig);

    builder.Register<UiAnalyticsContext>().AsSelf();
    // Each handler is registered under its concrete type because the start-up's constructor asks
    // for exactly those types. A new handler needs a line here, a constructor parameter and member
    // there, and a Subscribe call in Start.
    builder.Register<SilentLoginGuestAnalyticsHandler>().AsSelf();
    builder.Register<NotificationPermissionYesAnalyticsHandler>().AsSelf();
    builder.Register<NotificationPermissionNoAnalyticsHandler>().AsSelf();
    builder.Register<TutorialStartedAnalyticsHandler>().AsSelf();
    builder.Register<TutorialLeftAnalyticsHandler>().AsSelf();
    builder.Register<TutorialCompletedAnalyticsHandler>().AsSelf();
    builder.Register<EarnVirtualCurrencyAnalyticsHandler>().AsSelf();
    builder.Register<FullBoardClearAnalyticsAnalyticsHandler>().AsSelf();
    builder.Register<GameEndInfiniteAnalyticsHandler>().AsSelf();
    builder.Register<GameLeaveInfiniteAnalyticsHandler>().AsSelf();
    builder.Register<GameStartInfiniteAnalyticsHandler>().AsSelf();
    builder.Register<SpendVirtualCurrencyAnalyticsHandler>().AsSelf();
    builder.Register<OverlayClosedAnalyticsHandler>().AsSelf();
    builder.Register<OverlayOpenedAnalyticsHandler>().AsSelf();
    builder.Register<PopupClosedAnalyticsHandler>().AsSelf();
    builder.Register<PopupOpenedAnalyticsHandler>().AsSelf();
    builder.Register<ScreenOpenedAnalyticsHandler>().AsSelf();
    builder.Register<SettingsChangedAnalyticsHandler>().AsSelf();
    builder.Register<ButtonClickedAnalyticsHandler>().AsSelf();

    // Registered as an entry point rather than with AsSelf, since no other class here asks for the
    // start-up object.
    builder.RegisterEntryPoint<AnalyticsStartup>();
    Engine::Log::Info("[ProjectScope] Analytics and Firebase services registered");
}

}  // namespace ZAV::ThirdParty
