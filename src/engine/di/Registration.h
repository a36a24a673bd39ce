#pragma once
// The container's record of one registration. Internal to the container; game code goes through
// ContainerBuilder and the registration handles.

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

class Resolver;

namespace DiDetail {

// Turns the stored instance (a pointer to the concrete type) into a pointer to one of its keys.
using Caster = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);

template <typename From, typename To>
std::shared_ptr<void> Upcast(const std::shared_ptr<void>& instance) {
    std::shared_ptr<To> to = std::static_pointer_cast<From>(instance);
    return to;
}

struct Key {
    std::type_index type;
    Caster cast;
};

struct GivenParameter {
    std::type_index type;
    std::function<std::any(Resolver&)> value;
};

struct Registration {
    Registration(std::string name, std::type_index concrete, Caster self)
        : name(std::move(name)), concrete(concrete), self(self) {}

    std::string name;
    std::type_index concrete;
    Caster self;
    std::vector<Key> keys;
    std::vector<GivenParameter> given;
    // Empty for an instance registration.
    std::function<std::shared_ptr<void>(Resolver&, Registration&)> create;
    // Made when the scope is built rather than when first resolved (scene components).
    bool eager = false;
    // Set for a scene component, which its object owns: false once the component has been destroyed.
    std::function<bool()> alive;
    bool entryPoint = false;
    Caster startable = nullptr;
    Caster asyncStartable = nullptr;

    void AddKey(std::type_index type, Caster cast) {
        for (const auto& key : keys) {
            if (key.type == type) return;
        }
        keys.push_back({type, cast});
    }
    const GivenParameter* FindGiven(std::type_index type) const {
        for (const auto& parameter : given) {
            if (parameter.type == type) return &parameter;
        }
        return nullptr;
    }

    bool IsGone() const { return alive && !alive(); }

    // Set once the scope is built.
    Resolver* owner = nullptr;
    std::mutex mutex;
    std::atomic<bool> ready{false};
    std::shared_ptr<void> instance;
};

}  // namespace DiDetail
}  // namespace Engine
