#pragma once
// Checks and starts the outside analytics and crash-report services once, then reports itself ready and
// links the crash reports to the analytics installation id. Stays not ready for the run when the check
// fails. Main thread.

#include "engine/async/TaskCompletionSource.h"
#include "engine/di/Deps.h"
#include "engine/outside/IAnalyticsBackend.h"
#include "engine/outside/ICrashReporter.h"
#include "services/firebase/IFirebaseInitializer.h"

#include <memory>

namespace ZAV::ThirdParty {

class FirebaseInitializer : public IFirebaseInitializer, public std::enable_shared_from_this<FirebaseInitializer> {
public:
    using Inject = Engine::Deps<Engine::IAnalyticsBackend, Engine::ICrashReporter>;
    FirebaseInitializer(std::shared_ptr<Engine::IAnalyticsBackend> backend,
                        std::shared_ptr<Engine::ICrashReporter> crashReporter);

    bool IsReady() const override { return _isReady; }
    // Ends normally in every case; failures are logged and go to WaitForInitializationAsync.
    Engine::Task<> InitializeAsync() override;
    // True once ready, false when the check failed, the error when initialisation failed.
    Engine::Task<bool> WaitForInitializationAsync() const { return _initializationTask.Task(); }

private:
    Engine::Task<> LinkCrashReportsAsync();

    std::shared_ptr<Engine::IAnalyticsBackend> _backend;
    std::shared_ptr<Engine::ICrashReporter> _crashReporter;
    bool _isReady = false;
    // The outside service's application object, held once ready.
    std::shared_ptr<Engine::IAnalyticsBackend> _firebaseApp;
    Engine::TaskCompletionSource<bool> _initializationTask;
};

}  // namespace ZAV::ThirdParty
