#include "engine/di/Scope.h"

#include "engine/async/Task.h"

namespace Engine {

namespace {
// The start-up's coroutine runs on its object: the object is kept until the start-up ends, even when
// its scope is disposed meanwhile (the scope cancels the token first).
Task<> RunAsyncStartup(std::shared_ptr<IAsyncStartable> startup, CancellationToken token) {
    co_await startup->StartAsync(token);
}
}  // namespace

Scope::~Scope() {
    Dispose();
}

Scope& Scope::operator=(Scope&& other) noexcept {
    if (this != &other) {
        Dispose();
        _resolver = std::move(other._resolver);
        _lifetime = std::move(other._lifetime);
    }
    return *this;
}

Scope Scope::Build(ContainerBuilder builder, const Scope* parent) {
    Scope scope;
    std::shared_ptr<Resolver> parentResolver = parent != nullptr ? parent->_resolver : nullptr;
    scope._resolver = std::shared_ptr<Resolver>(new Resolver(std::move(builder._registrations), parentResolver));
    // Scene components are found or made, and injected, before anything can ask for them.
    for (auto& registration : scope._resolver->_registrations) {
        if (registration->eager) scope._resolver->Instantiate(*registration);
    }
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
            auto made = resolver.Instantiate(*registration);
            if (!made) continue;
            auto instance = registration->startable(made);
            std::static_pointer_cast<IStartable>(instance)->Start();
        } catch (...) {
            ReportUnobservedFailure(std::current_exception());
        }
    }
    for (auto& registration : resolver._registrations) {
        if (registration->asyncStartable == nullptr) continue;
        try {
            auto made = resolver.Instantiate(*registration);
            if (!made) continue;
            auto instance = registration->asyncStartable(made);
            RunAsyncStartup(std::static_pointer_cast<IAsyncStartable>(instance), _lifetime.Token()).Forget();
        } catch (...) {
            ReportUnobservedFailure(std::current_exception());
        }
    }
}

void Scope::Dispose() {
    // The resolver object itself stays until the scope goes, so that a reference to it fails cleanly.
    if (!_resolver || _resolver->IsDisposed()) return;
    _lifetime.Cancel();
    _resolver->Dispose();
}

}  // namespace Engine
