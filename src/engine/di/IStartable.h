#pragma once
// A start-up entry point: registered with ContainerBuilder::RegisterEntryPoint, created and started once
// after its scope has been built and its build callbacks have run. Main thread.

namespace Engine {

class IStartable {
public:
    virtual ~IStartable() = default;
    virtual void Start() = 0;
};

}  // namespace Engine
