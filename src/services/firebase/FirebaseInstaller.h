#pragma once
// Registers the outside-service start-up, the crash-report door and the analytics service in the
// project-wide container, each a single instance for the app's life, and the entry point that starts
// them and replays the events queued meanwhile.

#include "engine/di/ContainerBuilder.h"
#include "engine/di/IStartable.h"
#include "engine/outside/IAnalyticsBackend.h"
#include "engine/outside/ICrashReporter.h"
#include "services/IAnalyticsService.h"
#include "services/analytics/AnalyticsEventMappingConfig.h"
#include "services/analytics/FirebaseAnalyticsService.h"
#include "services/firebase/IFirebaseInitializer.h"

#include <memory>

namespace ZAV::ThirdParty {

class FirebaseInstaller {
public:
    // The entry point: starts the initializer and, once it is ready, has the analytics service send what
    // it queued. Nobody awaits it; a failure goes to the unobserved-failure handler.
    class FirebaseStartup : public Engine::IStartable, public std::enable_shared_from_this<FirebaseStartup> {
    public:
        using Inject = Engine::Deps<IFirebaseInitializer, IAnalyticsService>;
        // Keeps the analytics service only when it is a FirebaseAnalyticsService.
        FirebaseStartup(std::shared_ptr<IFirebaseInitializer> firebaseInitializer,
                        std::shared_ptr<IAnalyticsService> analyticsService);

        void Start() override;
        Engine::Task<> StartAsync();

    private:
        std::shared_ptr<IFirebaseInitializer> _firebaseInitializer;
        std::shared_ptr<FirebaseAnalyticsService> _analyticsService;
    };

    // The local stand-ins of the outside services, made in the live application's data folder with the
    // settings of its asset folder when Install runs.
    FirebaseInstaller() = default;
    FirebaseInstaller(std::shared_ptr<Engine::IAnalyticsBackend> backend,
                      std::shared_ptr<Engine::ICrashReporter> crashReporter);

    // `mappingConfig` may be none.
    void Install(Engine::ContainerBuilder& builder, std::shared_ptr<AnalyticsEventMappingConfig> mappingConfig);

private:
    std::shared_ptr<Engine::IAnalyticsBackend> _backend;
    std::shared_ptr<Engine::ICrashReporter> _crashReporter;
};

}  // namespace ZAV::ThirdParty
