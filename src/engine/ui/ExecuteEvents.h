#pragma once
// Delivering a pointer event to an object, or to the nearest object up its hierarchy that handles it.
// Handlers use these to forward an event to another object (a scroll view handing drags to its pager).

#include "engine/scene/GameObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

#include <vector>

namespace Engine {

class ExecuteEvents {
public:
    // True when the object has an enabled, active component implementing H.
    template <typename H>
    static bool CanHandle(const GameObject* object) {
        if (!object || !object->ActiveInHierarchy()) return false;
        for (int i = 0; i < object->ComponentCount(); ++i) {
            Component* c = object->GetComponentAt(i);
            if (c && !c->IsDestroying() && c->Enabled() && dynamic_cast<H*>(c)) return true;
        }
        return false;
    }

    // The object itself or its nearest ancestor that handles H, or null.
    template <typename H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* node = object; node; node = node->Parent()) {
            if (CanHandle<H>(node)) return node;
        }
        return nullptr;
    }

    // Calls `method` on every handler of H on the object. Returns whether there was one.
    template <typename H>
    static bool Execute(GameObject* object, PointerEventData& data, void (H::*method)(PointerEventData&)) {
        if (!CanHandle<H>(object)) return false;
        std::vector<Ref<Component>> targets;
        for (int i = 0; i < object->ComponentCount(); ++i) targets.emplace_back(object->GetComponentAt(i));
        for (auto& target : targets) {
            Component* c = target.Get();
            if (!c || c->IsDestroying() || !c->Enabled()) continue;
            if (auto* handler = dynamic_cast<H*>(c)) (handler->*method)(data);
        }
        return true;
    }

    // Delivers to the nearest handler at or above the object; returns it (or null).
    template <typename H>
    static GameObject* ExecuteHierarchy(GameObject* object, PointerEventData& data,
                                        void (H::*method)(PointerEventData&)) {
        GameObject* handler = GetEventHandler<H>(object);
        if (handler) Execute<H>(handler, data, method);
        return handler;
    }
};

}  // namespace Engine
