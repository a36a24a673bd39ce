#pragma once
// Crash reports through the outside crash reporter, only once the initializer is ready; before that
// every call is dropped, not queued. Main thread.

#include "engine/di/Deps.h"
#include "engine/outside/ICrashReporter.h"
#include "services/firebase/ICrashlyticsService.h"
#include "services/firebase/IFirebaseInitializer.h"

#include <memory>

namespace ZAV::ThirdParty {

class FirebaseCrashlyticsService : public ICrashlyticsService {
public:
    using Inject = Engine::Deps<IFirebaseInitializer, Engine::ICrashReporter>;
    FirebaseCrashlyticsService(std::shared_ptr<IFirebaseInitializer> firebaseInitializer,
                               std::shared_ptr<Engine::ICrashReporter> crashReporter);

    void SendException(const std::exception& e) override;
    void SetCrashlyticsLog(const std::string& log) override;
    void SetCrashlyticsKeyValue(const std::string& key, const std::string& value) override;

private:
    bool IsReady() const { return _firebaseInitializer != nullptr && _firebaseInitializer->IsReady(); }

    std::shared_ptr<IFirebaseInitializer> _firebaseInitializer;
    std::shared_ptr<Engine::ICrashReporter> _crashReporter;
};

// Crash reports switched off: every call does nothing.
class NullCrashlyticsService : public ICrashlyticsService {
public:
    void SendException(const std::exception&) override {}
    void SetCrashlyticsLog(const std::string&) override {}
    void SetCrashlyticsKeyValue(const std::string&, const std::string&) override {}
};

}  // namespace ZAV::ThirdParty
