#pragma once
// Holds the resolver of the current scene scope, so that UI elements created later are injected with that
// scene's services. Only a weak view is kept: a scope that has gone, or been disposed, reads as none, and
// the element factory then falls back to the root scope instead of injecting from a dead scope.

#include <memory>

namespace Engine {
class Resolver;
}

namespace ZAV::Runtime::Core {

class SceneResolverProvider {
public:
    // Null when none is set or the scope behind it is gone.
    std::shared_ptr<Engine::Resolver> CurrentResolver() const;
    void SetCurrentResolver(const std::shared_ptr<Engine::Resolver>& resolver);
    void Clear();

private:
    std::weak_ptr<Engine::Resolver> _currentResolver;
};

}  // namespace ZAV::Runtime::Core
