#include "engine/di/Scope.h"

#include "engine/core/Log.h"

namespace Engine {

Scope::~Scope() { Dispose(); }

Scope& Scope::operator=(Scope&& other) noexcept {
    if (this != &other) {
        Dispose();
        _resolver = std::move(other._resolver);
    }
    return *this;
}

Scope Scope::Build(ContainerBuilder builder, const Scope* parent) {
    Scope scope;
    std::shared_ptr<Resolver> parentResolver = parent != nullptr ? parent->_resolver : nullptr;
    scope._resolver = std::shared_ptr<Resolver>(new Resolver(std::move(builder._registrations), parentResolver));
    for (auto& callback : builder._buildCallbacks) callback(*scope._resolver);
    scope.StartEntryPoints();
    return scope;
}

Scope Scope::CreateChild(const std::function<void(ContainerBuilder&)>& configure) const {
    ContainerBuilder builder;
    if (configure) configure(builder);
    return Build(std::move(builder), this);
}

void Scope::StartEntryPoints() {
    Resolver& resolver = *_resolver;
    for (auto& registration : resolver._registrations) {
        if (registration->startable == nullptr) continue;
        try {
            auto instance = registration->startable(resolver.Instantiate(*registration));
            std::static_pointer_cast<IStartable>(instance)->Start();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

void Scope::Dispose() {
    // The resolver object itself stays until the scope goes, so that a reference to it fails cleanly.
    if (_resolver) _resolver->Dispose();
}

}  // namespace Engine
