#pragma once
// An asynchronous start-up entry point: registered with ContainerBuilder::RegisterEntryPoint and started
// once, after the scope's build callbacks and its start-ups. Nobody awaits the task; a failure goes to the
// unobserved-failure handler. The token is cancelled when the scope is disposed. Main thread.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

namespace Engine {

class IAsyncStartable {
public:
    virtual ~IAsyncStartable() = default;
    virtual Task<> StartAsync(CancellationToken token) = 0;
};

}  // namespace Engine
