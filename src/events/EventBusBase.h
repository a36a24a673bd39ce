#pragma once
// Typed publish/subscribe keyed by the handler interface named at the call. Main thread only.
//
// Lists are ordered by priority, highest first, equal priorities in subscription order. A dispatch walks a
// copy of the list, so subscribing or unsubscribing from inside a handler only affects later dispatches. A
// handler that throws ends the dispatch and the exception reaches the publisher.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ZAV::Runtime::Core {

template <typename T>
class EventBusBase {
public:
    struct HandlerEntry {
        T* Handler = nullptr;
        int32_t Priority = 0;
        // The same object seen as the handler interface it was subscribed under.
        void* Target = nullptr;
        std::weak_ptr<const void> Lifetime;
    };

    EventBusBase() = default;
    EventBusBase(const EventBusBase&) = delete;
    EventBusBase& operator=(const EventBusBase&) = delete;
    virtual ~EventBusBase() = default;

    // A second subscription of the same object under the same interface is ignored; the first priority stays.
    template <typename THandler>
    void Subscribe(THandler* handler, int32_t priority = 0) {
        static_assert(std::is_base_of_v<T, THandler>, "subscribe under a handler interface");
        if (handler == nullptr) return;
        T* identity = handler;
        auto& list = _handlerMap[std::type_index(typeid(THandler))];
        PruneExpired(list);
        for (const auto& entry : list) {
            if (entry.Handler == identity) return;
        }
        // Insert behind every entry of the same or a higher priority: the list stays sorted and stable.
        auto at = std::find_if(list.begin(), list.end(), [&](const HandlerEntry& e) { return e.Priority < priority; });
        list.insert(at, HandlerEntry{identity, priority, static_cast<void*>(handler), identity->Lifetime()});
    }

    template <typename THandler>
    void Unsubscribe(THandler* handler) {
        static_assert(std::is_base_of_v<T, THandler>, "unsubscribe under a handler interface");
        auto it = _handlerMap.find(std::type_index(typeid(THandler)));
        if (it == _handlerMap.end()) return;
        T* identity = handler;
        auto& list = it->second;
        std::erase_if(list, [&](const HandlerEntry& e) { return e.Handler == identity; });
        PruneExpired(list);
        if (list.empty()) _handlerMap.erase(it);
    }

    template <typename THandler, typename Callback>
    void ForEachListener(Callback&& callback) {
        static_assert(std::is_base_of_v<T, THandler>, "dispatch to a handler interface");
        auto it = _handlerMap.find(std::type_index(typeid(THandler)));
        if (it == _handlerMap.end()) return;
        PruneExpired(it->second);
        if (it->second.empty()) {
            _handlerMap.erase(it);
            return;
        }
        const std::vector<HandlerEntry> snapshot = it->second;
        for (const auto& entry : snapshot) {
            // A subscriber destroyed without unsubscribing, before or during this dispatch, is skipped. (The
            // lifetime marker expires as the subscriber's base is destroyed, so a subscriber must not publish
            // to itself from its own destructor.)
            if (entry.Lifetime.expired()) continue;
            callback(*static_cast<THandler*>(entry.Target));
        }
    }

    // Every live subscriber under every interface. Walks a copy: a callback that changes subscriptions must not
    // invalidate the walk.
    template <typename Callback>
    void ForEachListener(Callback&& callback) {
        std::vector<HandlerEntry> all;
        for (const auto& [key, list] : _handlerMap) all.insert(all.end(), list.begin(), list.end());
        for (const auto& entry : all) {
            auto alive = entry.Lifetime.lock();
            if (alive && entry.Handler != nullptr) callback(*entry.Handler);
        }
    }

    void Clear() { _handlerMap.clear(); }

    // Whether any live subscriber is registered under THandler.
    template <typename THandler>
    bool HasListeners() const {
        auto it = _handlerMap.find(std::type_index(typeid(THandler)));
        if (it == _handlerMap.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [](const HandlerEntry& e) { return !e.Lifetime.expired(); });
    }

private:
    static void PruneExpired(std::vector<HandlerEntry>& list) {
        std::erase_if(list, [](const HandlerEntry& e) { return e.Lifetime.expired(); });
    }

    std::unordered_map<std::type_index, std::vector<HandlerEntry>> _handlerMap;
};

}  // namespace ZAV::Runtime::Core
