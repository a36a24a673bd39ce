#pragma once
// What a scope's composition registers, in order. Every registration is a single instance; one instance
// backs all the keys of its registration. A registration given no key is resolvable as its own type.
//
//   builder.Register<EventBus>().AsSelf();
//   builder.Register<SceneNavigator>().WithParameter<KeyedSceneConfig>(keyedSceneConfig).As<ISceneNavigator>();
//   builder.Register<Purchaser>()
//       .WithParameter<InAppPurchaseConfig>(iapConfig)
//       .WithParameter<IPurchaseEventBus>([](Engine::Resolver& r) { return r.Resolve<IapEventBus>(); })
//       .AsSelf();
//   builder.RegisterInstance(economyConfig);
//   builder.RegisterEntryPoint<GameStateMachineController>().As<IGameStateMachineController>();
//   builder.RegisterBuildCallback([](Engine::Resolver& r) { ... });
//   builder.RegisterComponentOnNewGameObject<UISystem>("UISystem").As<IUISystem>();
//   builder.RegisterComponentInHierarchy<LoadingSceneBootstrapper>().As<ISceneBootstrapper>().AsSelf();
//
// Scene components stay owned by their objects: the pointers the container hands out for them do not
// keep them alive, and once a component is destroyed, resolving it fails (TryResolve gives null). They
// are found or made, and injected, when the scope is built, before its build callbacks. Main thread.
//
// Registering the same key twice: the later registration wins for Resolve, both appear in ResolveAll.

#include "engine/di/Deps.h"
#include "engine/di/IStartable.h"
#include "engine/di/Registration.h"
#include "engine/di/Resolver.h"
#include "engine/di/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class IAsyncStartable;

namespace DiDetail {

template <typename T>
concept DeclaresDeps = requires {
    typename T::Inject;
};

template <typename T>
concept DeclaresInterfaces = requires {
    typename T::Interfaces;
};

template <typename D>
typename DepTraits<D>::Arg ResolveDependency(Resolver& resolver, const Registration& registration) {
    using Traits = DepTraits<D>;
    if (const GivenParameter* given = registration.FindGiven(typeid(typename Traits::Key))) {
        return std::any_cast<typename Traits::Arg>(given->value(resolver));
    }
    if constexpr (Traits::isValue) {
        ThrowNoValueGiven(TypeName<typename Traits::Key>());
    } else if constexpr (Traits::optional) {
        return resolver.TryResolve<typename Traits::Key>();
    } else {
        return resolver.Resolve<typename Traits::Key>();
    }
}

template <typename T, typename... D>
std::shared_ptr<T> ConstructWith(Resolver& resolver, const Registration& registration, Deps<D...>) {
    // A braced list resolves the parameters left to right, in the order the class declares them.
    std::tuple<typename DepTraits<D>::Arg...> args{ResolveDependency<D>(resolver, registration)...};
    return std::apply([](auto&&... arg) { return std::make_shared<T>(std::move(arg)...); }, std::move(args));
}

// A pointer to a scene component that does not own it, with the registration watching its life.
template <typename T>
std::shared_ptr<void> ShareComponent(T* component, Registration& registration) {
    registration.alive = [handle = Ref<T>(component)] { return handle.IsAlive(); };
    return std::shared_ptr<T>(std::shared_ptr<void>(), component);
}

template <typename T>
T* FindInScene(const Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) {
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    }
    return nullptr;
}

SceneManager& RequireSceneManager(const std::string& componentType);

template <typename T>
std::shared_ptr<void> CreateType(Resolver& resolver, Registration& registration) {
    std::shared_ptr<T> object;
    if constexpr (DeclaresDeps<T>) {
        object = ConstructWith<T>(resolver, registration, typename T::Inject{});
    } else {
        static_assert(std::is_default_constructible_v<T>,
                      "declare the constructor's dependencies with `using Inject = Engine::Deps<...>;`");
        object = std::make_shared<T>();
    }
    resolver.Inject(*object);
    return object;
}

}  // namespace DiDetail

// The keys of one registration. Handles are cheap views into the builder and may be dropped at once.
template <typename T, typename Self>
class KeyedRegistration {
public:
    explicit KeyedRegistration(DiDetail::Registration& registration) : _registration(&registration) {}

    template <typename... I>
    Self& As() {
        static_assert(sizeof...(I) > 0);
        static_assert((std::is_base_of_v<I, T> && ...), "a registration can be keyed only by a base of its type");
        (_registration->AddKey(typeid(I), &DiDetail::Upcast<T, I>), ...);
        return static_cast<Self&>(*this);
    }

    Self& AsSelf() { return As<T>(); }

    // Every interface the class lists in `using Interfaces = Engine::Interfaces<...>;`.
    Self& AsImplementedInterfaces() {
        static_assert(DiDetail::DeclaresInterfaces<T>,
                      "list the interfaces with `using Interfaces = Engine::Interfaces<...>;`");
        AddInterfaces(typename T::Interfaces{});
        return static_cast<Self&>(*this);
    }

protected:
    DiDetail::Registration* _registration;

private:
    template <typename... I>
    void AddInterfaces(Interfaces<I...>) {
        if constexpr (sizeof...(I) > 0) As<I...>();
    }
};

template <typename T>
class InstanceRegistration : public KeyedRegistration<T, InstanceRegistration<T>> {
public:
    using KeyedRegistration<T, InstanceRegistration<T>>::KeyedRegistration;
};

template <typename T>
class FactoryRegistration : public KeyedRegistration<T, FactoryRegistration<T>> {
public:
    using KeyedRegistration<T, FactoryRegistration<T>>::KeyedRegistration;
};

template <typename T>
class TypeRegistration : public KeyedRegistration<T, TypeRegistration<T>> {
public:
    using KeyedRegistration<T, TypeRegistration<T>>::KeyedRegistration;

    // Gives the constructor parameter declared as D (or Optional<D>) instead of resolving it: a value, or
    // a function of the resolver computed when the instance is created.
    template <typename D, typename V>
    TypeRegistration& WithParameter(V&& value) {
        static_assert(DiDetail::DeclaresDeps<T>, "the class declares no constructor dependencies");
        using Key = typename DiDetail::DepTraits<D>::Key;
        using Arg = typename DiDetail::DepTraits<D>::Arg;
        static_assert(DiDetail::ListsDependency<Key, typename T::Inject>::value,
                      "the class declares no constructor parameter of this type");
        std::function<std::any(Resolver&)> get;
        if constexpr (std::is_invocable_v<V, Resolver&>) {
            get = [fn = std::forward<V>(value)](Resolver& resolver) -> std::any { return Arg(fn(resolver)); };
        } else {
            get = [arg = Arg(std::forward<V>(value))](Resolver&) -> std::any { return arg; };
        }
        this->_registration->given.push_back({typeid(Key), std::move(get)});
        return *this;
    }
};

class ContainerBuilder {
public:
    ContainerBuilder() = default;
    ContainerBuilder(ContainerBuilder&&) = default;
    ContainerBuilder& operator=(ContainerBuilder&&) = default;

    // The container creates T on first resolve, with the dependencies T declares, then calls its
    // Construct(Resolver&) when it has one.
    template <typename T>
    TypeRegistration<T> Register() {
        auto& registration = Add<T>();
        registration.create = &DiDetail::CreateType<T>;
        return TypeRegistration<T>(registration);
    }

    // The container calls `factory(resolver)` on first resolve and keeps what it returns.
    template <typename T, typename F>
    FactoryRegistration<T> Register(F factory) {
        auto& registration = Add<T>();
        registration.create = [fn = std::move(factory)](Resolver& resolver, DiDetail::Registration&) {
            return std::shared_ptr<void>(std::shared_ptr<T>(fn(resolver)));
        };
        return FactoryRegistration<T>(registration);
    }

    // An existing object, registered unchanged (nothing is injected into it). Not null: a missing object
    // is simply not registered.
    template <typename T>
    InstanceRegistration<T> RegisterInstance(std::shared_ptr<T> instance) {
        if (instance == nullptr) throw std::invalid_argument("RegisterInstance needs an object, not null");
        auto& registration = Add<T>();
        registration.instance = std::move(instance);
        return InstanceRegistration<T>(registration);
    }

    // A type registration that the container also starts after the build callbacks: Start() when T is an
    // IStartable, then StartAsync(token) when it is an IAsyncStartable, each kind in registration order.
    // T need be neither; it is then only created when resolved.
    template <typename T>
    TypeRegistration<T> RegisterEntryPoint() {
        auto handle = Register<T>();
        DiDetail::Registration& registration = *_registrations.back();
        registration.entryPoint = true;
        if constexpr (std::is_base_of_v<IStartable, T>) registration.startable = &DiDetail::Upcast<T, IStartable>;
        if constexpr (std::is_base_of_v<IAsyncStartable, T>) {
            registration.asyncStartable = &DiDetail::Upcast<T, IAsyncStartable>;
        }
        return handle;
    }

    // An existing scene component, registered unchanged; its object keeps owning it.
    template <typename T>
    InstanceRegistration<T> RegisterComponent(T* component) {
        static_assert(std::is_base_of_v<Component, T>);
        if (component == nullptr) throw std::invalid_argument("RegisterComponent needs a component, not null");
        auto& registration = Add<T>();
        registration.instance = DiDetail::ShareComponent(component, registration);
        return InstanceRegistration<T>(registration);
    }

    // The first T in the scope's scene (depth-first from each root, inactive objects included), found and
    // injected when the scope is built. Not finding one fails the build.
    template <typename T>
    InstanceRegistration<T> RegisterComponentInHierarchy() {
        static_assert(std::is_base_of_v<Component, T>);
        auto& registration = Add<T>();
        registration.eager = true;
        registration.create = [scene = _scene](Resolver& resolver, DiDetail::Registration& self) {
            Scene where = scene.IsValid() ? scene : DiDetail::RequireSceneManager(TypeName<T>()).GetActiveScene();
            T* found = DiDetail::FindInScene<T>(where);
            if (found == nullptr) {
                throw ResolveException("No '" + TypeName<T>() + "' component in the scene '" + where.Name() + "'.",
                                       TypeName<T>(), DiDetail::CurrentRequester());
            }
            resolver.Inject(*found);
            return DiDetail::ShareComponent(found, self);
        };
        return InstanceRegistration<T>(registration);
    }

    // A new object named `objectName` that survives scene loads, carrying a new T. Made when the scope is
    // built; the component is injected before its Awake.
    template <typename T>
    InstanceRegistration<T> RegisterComponentOnNewGameObject(std::string objectName) {
        static_assert(std::is_base_of_v<Component, T>);
        auto& registration = Add<T>();
        registration.eager = true;
        registration.create = [name = std::move(objectName)](Resolver& resolver, DiDetail::Registration& self) {
            SceneManager& manager = DiDetail::RequireSceneManager(TypeName<T>());
            T* component = nullptr;
            {
                SceneManager::BuildScope build(manager);
                GameObject* object = GameObject::Create(name);
                object->DontDestroyOnLoad();
                component = object->AddComponent<T>();
                try {
                    resolver.Inject(*component);
                } catch (...) {
                    // Gone before the build scope closes: nothing wakes without its dependencies.
                    GameObject::DestroyImmediate(object);
                    throw;
                }
            }
            return DiDetail::ShareComponent(component, self);
        };
        return InstanceRegistration<T>(registration);
    }

    // The scene that the RegisterComponentInHierarchy calls after this one search; without one, the
    // active scene when the scope is built.
    void SetScene(Scene scene) { _scene = scene; }

    // Runs once, in registration order with the other callbacks, after the scope has been built and
    // before its entry points start.
    void RegisterBuildCallback(std::function<void(Resolver&)> callback) {
        _buildCallbacks.push_back(std::move(callback));
    }

    size_t RegistrationCount() const { return _registrations.size(); }

private:
    friend class Scope;

    template <typename T>
    DiDetail::Registration& Add() {
        _registrations.push_back(
            std::make_unique<DiDetail::Registration>(TypeName<T>(), typeid(T), &DiDetail::Upcast<T, T>));
        return *_registrations.back();
    }

    std::vector<std::unique_ptr<DiDetail::Registration>> _registrations;
    std::vector<std::function<void(Resolver&)>> _buildCallbacks;
    Scene _scene;
};

}  // namespace Engine
