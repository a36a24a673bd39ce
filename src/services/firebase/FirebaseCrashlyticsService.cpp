/*
 * Passes exceptions, log lines and key-value pairs to the crash reporter. Readiness is asked again
 * on each call, so reports begin to flow as soon as the initializer turns ready.
 */
#include "services/firebase/FirebaseCrashlyticsService.h"

#include "engine/core/Log.h"

namespace ZAV::ThirdParty {

FirebaseCrashlyticsService::FirebaseCrashlyticsService(std::shared_ptr<IFirebaseInitializer> firebaseInitializer,
                                                       std::shared_ptr<Engine::ICrashReporter> crashReporter)
    : _firebaseInitializer(std::move(firebaseInitializer)), _crashReporter(std::move(crashReporter)) {}

void FirebaseCrashlyticsService::SendException(const std::exception& e) {
    // Returning here also skips the error log below, so both outputs depend on readiness.
    if (!IsReady()) return;
    _crashReporter->LogException(e);
    Engine::Log::Error(e.what());
}

void FirebaseCrashlyticsService::SetCrashlyticsLog(const std::string& log) {
    if (IsReady()) _crashReporter->Log(log);
}

void FirebaseCrashlyticsService::SetCrashlyticsKeyValue(const std::string& key, const std::string& value) {
    if (IsReady()) _crashReporter->SetCustomKey(key, value);
}

}  // namespace ZAV::ThirdParty
