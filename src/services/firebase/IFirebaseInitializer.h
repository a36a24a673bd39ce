#pragma once

#include "engine/async/Task.h"

namespace ZAV::ThirdParty {

// Starts the outside analytics and crash-report services once and says when they are ready.
class IFirebaseInitializer {
public:
    virtual ~IFirebaseInitializer() = default;

    virtual bool IsReady() const = 0;
    virtual Engine::Task<> InitializeAsync() = 0;
};

}  // namespace ZAV::ThirdParty
