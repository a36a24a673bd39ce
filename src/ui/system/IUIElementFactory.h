#pragma once
// Makes UI element instances from their templates, injected from the current scene's services.

#include "engine/di/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

#include <functional>
#include <typeindex>

namespace ZAV::Runtime::Services {

class IUIElementFactory {
public:
    // Makes an instance of exactly the requested component type; null when it cannot.
    using CreateFunction = std::function<Engine::Component*(const Engine::Template&, Engine::Transform*)>;

    virtual ~IUIElementFactory() = default;

    // A new, injected instance of `tmpl` under `parent` as a T, or null.
    template <typename T>
    T* Create(const Engine::Template* tmpl, Engine::Transform* parent) {
        return dynamic_cast<T*>(CreateComponent(tmpl, parent, typeid(T), Engine::TypeName<T>(), &Pick<T>));
    }
    // A null function removes the override for T.
    template <typename T>
    void SetFactory(std::function<T*(const Engine::Template&, Engine::Transform*)> create) {
        if (!create) {
            SetFactoryFunction(typeid(T), nullptr);
            return;
        }
        SetFactoryFunction(typeid(T),
                           [create = std::move(create)](const Engine::Template& tmpl, Engine::Transform* parent)
                               -> Engine::Component* { return create(tmpl, parent); });
    }

protected:
    using Picker = Engine::Component* (*)(Engine::GameObject&);
    virtual Engine::Component* CreateComponent(const Engine::Template* tmpl, Engine::Transform* parent,
                                               std::type_index type, const std::string& typeName, Picker pick) = 0;
    virtual void SetFactoryFunction(std::type_index type, CreateFunction create) = 0;

    template <typename T>
    static Engine::Component* Pick(Engine::GameObject& root) {
        return root.GetComponent<T>();
    }
};

}  // namespace ZAV::Runtime::Services
