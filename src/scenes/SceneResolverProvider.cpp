/*
 * Turns the stored weak pointer into a strong one at each read, so the caller keeps the resolver
 * alive while using it.
 */
#include "scenes/SceneResolverProvider.h"

#include "engine/di/Resolver.h"

namespace ZAV::Runtime::Core {

std::shared_ptr<Engine::Resolver> SceneResolverProvider::CurrentResolver() const {
    auto resolver = _currentResolver.lock();
    // Another owner may keep a disposed resolver alive, so a successful lock is not enough.
    if (resolver && resolver->IsDisposed()) return nullptr;
    return resolver;
}

void SceneResolverProvider::SetCurrentResolver(const std::shared_ptr<Engine::Resolver>& resolver) {
    _currentResolver = resolver;
}

void SceneResolverProvider::Clear() {
    _currentResolver.reset();
}

}  // namespace ZAV::Runtime::Core
