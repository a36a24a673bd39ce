/*
 * Wires the analytics and crash-report services into the container and replays queued events once
 * start-up succeeds. Install first fills in whichever backend was not supplied, then hands the
 * same objects to the registrations that need them. Later the entry point awaits the initializer
 * and, if it is ready, flushes the analytics queue.
 */
#include "services/firebase/FirebaseInstaller.h"

#include "engine/core/Log.h"
#include "engine/outside/LocalAnalyticsBackend.h"
#include "engine/outside/LocalCrashReporter.h"
#include "engine/outside/LocalOutsideSettings.h"
#include "engine/runtime/Application.h"
#include "services/analytics/AnalyticsEventMappingService.h"
#include "services/firebase/FirebaseCrashlyticsService.h"
#include "services/firebase/FirebaseInitializer.h"

#include <stdexcept>

namespace ZAV::ThirdParty {

// The cast gives null for any other analytics implementation; StartAsync then still initializes
// but skips the replay.
FirebaseInstaller::FirebaseStartup::FirebaseStartup(std::shared_ptr<IFirebaseInitializer> firebaseInitializer,
                                                    std::shared_ptr<IAnalyticsService> analyticsService)
    : _firebaseInitializer(std::move(firebaseInitializer)),
      _analyticsService(std::dynamic_pointer_cast<FirebaseAnalyticsService>(std::move(analyticsService))) {}

void FirebaseInstaller::FirebaseStartup::Start() {
    StartAsync().Forget();
}

Engine::Task<> FirebaseInstaller::FirebaseStartup::StartAsync() {
    // Holds nothing across the wait, so that a start-up whose scope went meanwhile just ends.
    const std::weak_ptr<FirebaseStartup> owner = weak_from_this();
    // False when no shared_ptr owns this object, in which case the expired weak pointer says
    // nothing about its lifetime.
    const bool shared = !owner.expired();
    Engine::Log::Info("Firebase initialization starting...");
    co_await _firebaseInitializer->InitializeAsync();
    // Must precede the member reads below, because this object may be gone after the wait.
    if (shared && owner.expired()) co_return;
    // The wait also ends normally after a failed check, so readiness has to be asked for
    // separately.
    if (_firebaseInitializer->IsReady() && _analyticsService != nullptr) {
        _analyticsService->ProcessQueuedEvents();
        Engine::Log::Info("Firebase initialization complete. Queued events processed.");
    }
}

FirebaseInstaller::FirebaseInstaller(std::shared_ptr<Engine::IAnalyticsBackend> backend,
                                     std::shared_ptr<Engine::ICrashReporter> crashReporter)
    : _backend(std::move(backend)), _crashReporter(std::move(crashReporter)) {}

void FirebaseInstaller::Install(Engine::ContainerBuilder& builder,
                                std::shared_ptr<AnalyticsEventMappingConfig> mappingConfig) {
    // The two are replaced independently: a supplied backend with a null reporter is kept, and
    // only the reporter is created. With both supplied, no Application is needed.
    if (_backend == nullptr || _crashReporter == nullptr) {
        Engine::Application* app = Engine::Application::Current();
        if (app == nullptr) throw std::logic_error("FirebaseInstaller needs a live Application for its data folder");
        // A damaged settings asset must not keep the root scope, and with it the whole game, from being
        // built: the stand-ins run on the defaults a missing asset gives.
        Engine::LocalOutsideSettings settings;
        // When Load throws, the assignment never happens and settings keeps its
        // default-constructed values.
        try {
            settings =
                Engine::LocalOutsideSettings::Load(app->AssetFolder() / Engine::LocalOutsideSettings::ASSET_PATH);
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("[FirebaseInstaller] ") + error.what() + "; using the default settings");
        }
        if (_backend == nullptr)
            _backend = std::make_shared<Engine::LocalAnalyticsBackend>(app->DataFolder(), settings);
        if (_crashReporter == nullptr) {
            _crashReporter = std::make_shared<Engine::LocalCrashReporter>(app->DataFolder(), settings);
        }
    }

    // WaitForInitializationAsync is not part of IFirebaseInitializer, so code that awaits the
    // result needs the concrete type.
    builder.Register<FirebaseInitializer>()
        .WithParameter<Engine::IAnalyticsBackend>(_backend)
        .WithParameter<Engine::ICrashReporter>(_crashReporter)
        .As<IFirebaseInitializer>()
        .AsSelf();
    // Only the reporter is given here; the initializer dependency is left to the container.
    builder.Register<FirebaseCrashlyticsService>()
        .WithParameter<Engine::ICrashReporter>(_crashReporter)
        .As<ICrashlyticsService>()
        .AsSelf();
    // Shares its backend object with the initializer, so events go to the same backend whose
    // dependencies were checked.
    builder.Register<FirebaseAnalyticsService>()
        .WithParameter<Engine::IAnalyticsBackend>(_backend)
        .As<IAnalyticsService>()
        .AsSelf();
    // Built at once, not on demand; mappingConfig is moved from and must not be used after this.
    builder.RegisterInstance(std::make_shared<AnalyticsEventMappingService>(std::move(mappingConfig)))
        .As<IAnalyticsEventMappingService>();
    builder.RegisterEntryPoint<FirebaseStartup>();
}

}  // namespace ZAV::ThirdParty
