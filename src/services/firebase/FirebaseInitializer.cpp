/*
 * Runs the backend's dependency check, marks the service ready and settles the task that waiters
 * hold. Linking the crash reports to the analytics id runs detached, so readiness does not wait
 * for it. Both coroutines test after their wait whether the owner still exists before they touch a
 * member.
 */
#include "services/firebase/FirebaseInitializer.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace ZAV::ThirdParty {

namespace {
constexpr const char* USER_PSEUDO_ID_KEY = "user_pseudo_id";
}  // namespace

FirebaseInitializer::FirebaseInitializer(std::shared_ptr<Engine::IAnalyticsBackend> backend,
                                         std::shared_ptr<Engine::ICrashReporter> crashReporter)
    : _backend(std::move(backend)), _crashReporter(std::move(crashReporter)) {}

Engine::Task<> FirebaseInitializer::InitializeAsync() {
    // Not kept alive by its own wait (that would be a cycle through the outside service): when the owner
    // let go meanwhile, the answer is simply dropped.
    const std::weak_ptr<FirebaseInitializer> owner = weak_from_this();
    // An object not held by a shared_ptr has an expired weak pointer from the outset. Remembering
    // that keeps it from being mistaken for an owner that went away during the wait.
    const bool shared = !owner.expired();
    std::exception_ptr failure;
    try {
        const Engine::DependencyStatus status = co_await _backend->CheckAndFixDependenciesAsync();
        if (shared && owner.expired()) co_return;
        if (status != Engine::DependencyStatus::Available) {
            Engine::Log::Error(
                fmt::format("Could not resolve all Firebase dependencies: {}", Engine::ToString(status)));
            // A failed check is an answer, not an error: waiters get false and _isReady stays
            // false.
            _initializationTask.TrySetResult(false);
            co_return;
        }
        _firebaseApp = _backend;
        // Set before the result below, so a resumed waiter finds IsReady() true.
        _isReady = true;
        Engine::Log::Info("Firebase ready");
        LinkCrashReportsAsync().Forget();
        _initializationTask.TrySetResult(true);
    } catch (...) {
        failure = std::current_exception();
    }
    // The owner test comes first because settling the task touches a member.
    if (failure && !(shared && owner.expired())) {
        Engine::Log::Error(fmt::format("Firebase initialization failed: {}", Engine::Log::Describe(failure)));
        _initializationTask.TrySetException(failure);
    }
}

Engine::Task<> FirebaseInitializer::LinkCrashReportsAsync() {
    const std::weak_ptr<FirebaseInitializer> owner = weak_from_this();
    const bool shared = !owner.expired();
    std::exception_ptr failure;
    try {
        const std::string id = co_await _backend->GetAnalyticsInstanceIdAsync();
        if (shared && owner.expired()) co_return;
        // Reached only with a live or unshared owner, since _crashReporter belongs to it.
        _crashReporter->SetCustomKey(USER_PSEUDO_ID_KEY, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !(shared && owner.expired()))
        Engine::Log::Error(fmt::format("Failed to link analytics to crashlytics: {}", Engine::Log::Describe(failure)));
}

}  // namespace ZAV::ThirdParty
