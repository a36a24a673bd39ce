#pragma once

#include "engine/async/Task.h"

namespace ZAV::Runtime::Services {

// A screen that brings itself up to date when it is shown again without animation.
class IRefreshable {
public:
    virtual ~IRefreshable() = default;
    virtual Engine::Task<> RefreshAsync() = 0;
};

}  // namespace ZAV::Runtime::Services
