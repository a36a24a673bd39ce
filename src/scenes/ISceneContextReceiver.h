#pragma once

namespace Engine {
class Resolver;
}

namespace ZAV::Runtime::Core {

// Receives the resolver of the scene scope of type TScope once that scope has been built.
template <typename TScope>
class ISceneContextReceiver {
public:
    virtual ~ISceneContextReceiver() = default;
    virtual void ReceiveSceneContext(Engine::Resolver& resolver) = 0;
};

}  // namespace ZAV::Runtime::Core
