#pragma once
// One transient element kind (popups, overlays or banners) of the UI system: the instances cached one per
// id, the back-action order, and the show and hide running per id. A second show of an id while one runs
// (a double tap) joins it instead of building a second instance or raising a second opened event; a
// second hide joins the running hide; a show started during a hide waits for that hide, so the later
// call decides the end state.

#include "engine/async/Lifetime.h"
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "ui/elements/BaseElement.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIElementDefinition.h"
#include "ui/system/UIOrderTracker.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace ZAV::Runtime::Services {

enum class UIElementKind { Screen = 0, Overlay = 1, Popup = 2, Banner = 3 };

template <typename T>
struct ManagedElement {
    T* Element = nullptr;
    std::string ResourceId;
    std::string OwnerId;
    // The element's scene-object life: a cached instance destroyed behind the system's back reads dead.
    Engine::Ref<BaseElement> Handle;
};

template <typename I, typename B>
class UIElementStack {
public:
    using Managed = ManagedElement<I>;
    using Result = std::optional<Managed>;
    using Definition = UIElementDefinition<B>;

    // What the stack needs from the UI system around it.
    struct Hooks {
        // Outside the input block, so that input stays live while a template loads: id's template, or null.
        std::function<Engine::Task<std::shared_ptr<const Engine::Template>>(std::string id, Definition definition)>
            resolve;
        // Inside the block: a new instance of the template, initialised with its id; null on failure.
        std::function<Engine::Task<B*>(std::shared_ptr<const Engine::Template> tmpl, std::string id)> create;
        // After a new instance has been cached (usage and tracking records).
        std::function<void(const Managed&)> cached;
        // Runs work inside the input blocker.
        std::function<Engine::Task<>(std::function<Engine::Task<>()>)> block;
        std::function<void(const std::string&)> opened;
        std::function<void(const std::string&)> closed;
    };

    UIElementStack(UIElementKind kind, Hooks hooks) : _kind(kind), _hooks(std::move(hooks)) { _cache.reserve(16); }
    ~UIElementStack() { _lifetime.End(); }
    UIElementStack(const UIElementStack&) = delete;
    UIElementStack& operator=(const UIElementStack&) = delete;

    UIElementKind Kind() const { return _kind; }
    const UIOrderTracker& Order() const { return _order; }
    bool Holds(const std::string& id) const { return _cache.count(id) != 0; }
    bool IsShowing(const std::string& id) const { return _showing.count(id) != 0; }
    bool TryPeek(std::string& top) const { return _order.TryPeekLast(top); }
    const std::unordered_map<std::string, Managed>& Cache() const { return _cache; }

    // Shows id: from the cache when held, else a new instance from its template. Joins a running show.
    Engine::Task<Result> ShowAsync(std::string id, Definition definition, IUISystem::Configure configure,
                                   bool playAnimation) {
        if (auto running = _showing.find(id); running != _showing.end()) {
            Engine::Task<Result> joined = running->second;
            const auto life = _lifetime.Token();
            Result shown = co_await joined;
            if (!life || !shown || !shown->Handle) co_return std::nullopt;
            if (configure) configure(*shown->Element);
            co_return shown;
        }
        Engine::Task<Result> task = RunShowAsync(id, std::move(definition), std::move(configure), playAnimation);
        if (!task.IsCompleted()) _showing.insert_or_assign(id, task);
        co_return co_await task;
    }

    // Raises the closed event and hides a cached id; its id leaves the stack once hidden. Joins a running
    // hide of the same id, so one hide raises one event and no caller sees the other's cancellation.
    Engine::Task<> HideAsync(std::string id, bool playAnimation) {
        if (auto running = _hiding.find(id); running != _hiding.end()) {
            Engine::Task<> joined = running->second;
            co_await joined;
            co_return;
        }
        if (!_cache.count(id)) co_return;
        Engine::Task<> task = RunHideAsync(id, playAnimation);
        if (!task.IsCompleted()) _hiding.insert_or_assign(id, task);
        co_await task;
    }

    // The element hid itself (its own close or tap): it leaves the back order, no event is raised.
    void OnHiddenByItself(const std::string& id) {
        if (_hiding.count(id) || _showing.count(id)) return;
        _order.TryRemove(id);
    }

    void Cache(const std::string& id, Managed managed) {
        _cache.insert_or_assign(id, managed);
        Listen(id, managed);
    }
    // Takes id out of the cache and the order; its handle, for the caller to dispose of.
    Engine::Ref<BaseElement> Drop(const std::string& id) {
        auto it = _cache.find(id);
        if (it == _cache.end()) return {};
        Engine::Ref<BaseElement> handle = it->second.Handle;
        if (BaseElement* element = handle.Get()) element->SetHiddenByItselfListener({});
        _cache.erase(it);
        _order.TryRemove(id);
        return handle;
    }

private:
    // Lowers the in-flight record of one id whatever way its frame ends.
    struct InFlight {
        std::unordered_map<std::string, Engine::Task<Result>>* showing = nullptr;
        std::unordered_map<std::string, Engine::Task<>>* hiding = nullptr;
        Engine::LifetimeToken life;
        std::string id;
        ~InFlight() {
            if (!life) return;
            if (showing) showing->erase(id);
            if (hiding) hiding->erase(id);
        }
    };

    void Listen(const std::string& id, const Managed& managed) {
        BaseElement* element = managed.Handle.Get();
        if (!element) return;
        element->SetHiddenByItselfListener([this, life = _lifetime.Token(), id] {
            if (life) OnHiddenByItself(id);
        });
    }

    // A cached entry whose element is gone is dropped, so that it is made afresh.
    Managed* FindLive(const std::string& id) {
        auto it = _cache.find(id);
        if (it == _cache.end()) return nullptr;
        if (it->second.Handle) return &it->second;
        _cache.erase(it);
        _order.TryRemove(id);
        return nullptr;
    }

    Engine::Task<Result> RunShowAsync(std::string id, Definition definition, IUISystem::Configure configure,
                                      bool playAnimation) {
        const auto life = _lifetime.Token();
        InFlight inFlight{&_showing, nullptr, life, id};
        if (auto running = _hiding.find(id); running != _hiding.end()) {
            Engine::Task<> hiding = running->second;
            try {
                co_await hiding;
            } catch (...) {
                // That hide's failure belongs to its own caller.
            }
            if (!life) co_return std::nullopt;
        }
        if (Managed* cached = FindLive(id)) {
            Managed managed = *cached;
            Result result;
            auto blocked = _hooks.block([&]() -> Engine::Task<> {
                _order.AddOrMoveToTail(id);
                if (configure) configure(*managed.Element);
                if (managed.Element->IsVisible()) {
                    result = managed;
                    co_return;
                }
                auto showing = managed.Element->ShowAsync(playAnimation);
                co_await showing;
                if (!life || !managed.Handle) co_return;
                result = managed;
                // A hide that came later won: it is not reported as opened.
                if (managed.Element->IsVisible()) _hooks.opened(id);
            });
            co_await blocked;
            co_return result;
        }

        auto resolving = _hooks.resolve(id, definition);
        std::shared_ptr<const Engine::Template> tmpl = co_await resolving;
        if (!life || !tmpl) co_return std::nullopt;
        Result result;
        auto blocked = _hooks.block([&]() -> Engine::Task<> {
            auto creating = _hooks.create(tmpl, id);
            B* instance = co_await creating;
            if (!life || !instance) co_return;
            Engine::Ref<BaseElement> handle(instance);
            if (configure) configure(*instance);
            auto showing = instance->ShowAsync(playAnimation);
            co_await showing;
            if (!life || !handle) co_return;
            _hooks.opened(id);
            Managed managed{instance, definition.ResourceId(), id, handle};
            Cache(id, managed);
            _order.AddOrMoveToTail(id);
            _hooks.cached(managed);
            result = managed;
        });
        co_await blocked;
        co_return result;
    }

    Engine::Task<> RunHideAsync(std::string id, bool playAnimation) {
        const auto life = _lifetime.Token();
        InFlight inFlight{nullptr, &_hiding, life, id};
        Managed managed = _cache.at(id);
        auto blocked = _hooks.block([&]() -> Engine::Task<> {
            _hooks.closed(id);
            // An instance destroyed behind the system's back cannot be hidden; its id still leaves the
            // stack so that the back action moves on to the next element.
            if (managed.Handle) {
                auto hiding = managed.Element->HideAsync(playAnimation);
                co_await hiding;
            }
            if (life) _order.TryRemove(id);
        });
        co_await blocked;
    }

    UIElementKind _kind;
    Hooks _hooks;
    Engine::Lifetime _lifetime;
    std::unordered_map<std::string, Managed> _cache;
    UIOrderTracker _order;
    std::unordered_map<std::string, Engine::Task<Result>> _showing;
    std::unordered_map<std::string, Engine::Task<>> _hiding;
};

}  // namespace ZAV::Runtime::Services
