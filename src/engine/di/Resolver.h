#pragma once
// The built container of one scope. Everything registered in the scope, and everything its parent scope
// can give, is resolved through it. Instances are created on first resolve, once, even when several
// threads ask at the same time under different keys of one registration; a scope is otherwise used from
// the main thread.

#include "engine/di/Registration.h"
#include "engine/di/ResolveException.h"
#include "engine/di/TypeName.h"

#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class GameObject;

namespace DiDetail {

// Marks, for the calling thread, whose dependencies are being resolved, so that a missing type is
// reported together with the type that asked for it.
class RequesterFrame {
public:
    explicit RequesterFrame(std::string name, const Registration* registration = nullptr);
    ~RequesterFrame();
    RequesterFrame(const RequesterFrame&) = delete;
    RequesterFrame& operator=(const RequesterFrame&) = delete;
};

// The name of the type being built or injected on this thread, or empty.
std::string CurrentRequester();

[[noreturn]] void ThrowNoValueGiven(const std::string& valueType);

template <typename T>
concept Constructible = requires(T& object, Resolver& resolver) {
    object.Construct(resolver);
};

}  // namespace DiDetail

class Resolver : public std::enable_shared_from_this<Resolver> {
public:
    ~Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // The instance registered last under T in this scope, else in the nearest ancestor that has one.
    // Throws ResolveException when nothing is registered under T.
    template <typename T>
    std::shared_ptr<T> Resolve() {
        return std::static_pointer_cast<T>(ResolveKey(typeid(T), TypeName<T>(), true));
    }

    // As Resolve, but null when nothing is registered under T (or the scene component registered under
    // it has been destroyed). Failures while creating the instance still throw.
    template <typename T>
    std::shared_ptr<T> TryResolve() {
        return std::static_pointer_cast<T>(ResolveKey(typeid(T), TypeName<T>(), false));
    }

    // Every registration under T: the ancestors' first, then this scope's, each in registration order.
    // Scene components that have been destroyed are left out.
    template <typename T>
    std::vector<std::shared_ptr<T>> ResolveAll() {
        std::vector<std::shared_ptr<T>> all;
        for (auto& instance : ResolveAllKey(typeid(T), TypeName<T>())) {
            all.push_back(std::static_pointer_cast<T>(instance));
        }
        return all;
    }

    // Fills the injected fields of an existing object: calls its Construct(Resolver&) when it has one.
    template <typename T>
    void Inject(T& object) {
        if constexpr (DiDetail::Constructible<T>) {
            DiDetail::RequesterFrame frame(TypeName(typeid(object)));
            object.Construct(*this);
        }
    }

    // Injects every component of `root` and of its descendants, active or not: the object's own
    // components in order, then each child's subtree in order.
    void InjectGameObject(GameObject& root);

    // True when some scope from this one up has a registration under T.
    template <typename T>
    bool IsRegistered() const {
        return FindBinding(typeid(T)).registration != nullptr;
    }

    Resolver* Parent() const { return _parent.get(); }
    bool IsDisposed() const { return _disposed.load(); }

private:
    friend class Scope;

    struct Binding {
        DiDetail::Registration* registration = nullptr;
        DiDetail::Caster cast = nullptr;
    };

    Resolver(std::vector<std::unique_ptr<DiDetail::Registration>> registrations, std::shared_ptr<Resolver> parent);

    Binding FindBinding(std::type_index key) const;
    std::shared_ptr<void> ResolveKey(std::type_index key, const std::string& keyName, bool required);
    std::vector<std::shared_ptr<void>> ResolveAllKey(std::type_index key, const std::string& keyName);
    void CollectAll(std::type_index key, std::vector<std::shared_ptr<void>>& out);
    // The registration's instance, made on first use; null when it is a scene component that has been
    // destroyed since.
    std::shared_ptr<void> Instantiate(DiDetail::Registration& registration);
    void ThrowIfDisposed(const std::string& keyName) const;
    void Dispose();

    std::vector<std::unique_ptr<DiDetail::Registration>> _registrations;
    std::unordered_map<std::type_index, std::vector<Binding>> _bindings;
    std::shared_ptr<Resolver> _parent;
    std::mutex _createdMutex;
    std::vector<DiDetail::Registration*> _created;
    std::atomic<bool> _disposed{false};
};

}  // namespace Engine
