#pragma once

namespace ZAV::Runtime::Core {

// Called once after its scene's scope has been built and the scope's context receivers have been served.
class ISceneBootstrapper {
public:
    virtual ~ISceneBootstrapper() = default;
    virtual void Initialize() = 0;
};

}  // namespace ZAV::Runtime::Core
