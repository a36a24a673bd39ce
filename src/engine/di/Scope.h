#pragma once
// A built scope: owns its resolver and the instances it created. Building runs the build callbacks once
// each, in registration order, then starts the entry points in registration order: the start-ups first,
// then the asynchronous start-ups. Disposing (or destroying) a scope releases its instances in reverse
// order of creation; a resolve after that throws. A child scope resolves through its parent, which must
// not be disposed before it. Main thread.

#include "engine/async/Cancellation.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/IAsyncStartable.h"
#include "engine/di/Resolver.h"

#include <functional>
#include <memory>

namespace Engine {

class Scope {
public:
    Scope() = default;
    ~Scope();
    Scope(Scope&& other) noexcept = default;
    Scope& operator=(Scope&& other) noexcept;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // A failure in a build callback leaves the scope disposed and reaches the caller. A start-up that
    // fails, and an asynchronous start-up that fails at any point, is reported to the unobserved-failure
    // handler; the others still start.
    static Scope Build(ContainerBuilder builder, const Scope* parent = nullptr);
    Scope CreateChild(const std::function<void(ContainerBuilder&)>& configure) const;

    bool IsBuilt() const { return _resolver != nullptr; }
    // Requires IsBuilt(). Stays valid, disposed, after Dispose until the scope itself goes.
    Resolver& GetResolver() const { return *_resolver; }
    // For holders that must notice when the scope goes (IsDisposed) without keeping it alive.
    std::weak_ptr<Resolver> WeakResolver() const { return _resolver; }

    // Cancelled when the scope is disposed; the asynchronous start-ups receive it.
    CancellationToken LifetimeToken() const { return _lifetime.Token(); }

    // Cancels the lifetime token, then releases the instances.
    void Dispose();

private:
    void StartEntryPoints();

    std::shared_ptr<Resolver> _resolver;
    CancellationTokenSource _lifetime;
};

}  // namespace Engine
