#pragma once
// A multicast event with RAII subscriptions. Main thread only.
//
// Invoke calls the handlers present when it starts, in subscription order; a handler removed during the
// dispatch is not called afterwards, and a handler added during it waits for the next Invoke.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// Unsubscribes when destroyed or reset. Safe to outlive the event it came from.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : _unsubscribe(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : _unsubscribe(std::move(other._unsubscribe)) {
        other._unsubscribe = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _unsubscribe = std::move(other._unsubscribe);
            other._unsubscribe = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (_unsubscribe) {
            auto fn = std::move(_unsubscribe);
            _unsubscribe = nullptr;
            fn();
        }
    }
    bool IsActive() const { return static_cast<bool>(_unsubscribe); }

private:
    std::function<void()> _unsubscribe;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{_state->nextId++, std::move(handler), true});
        _state->entries.push_back(entry);
        std::weak_ptr<State> weak = _state;
        uint64_t id = entry->id;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    void Invoke(Args... args) const {
        auto snapshot = _state->entries;
        for (const auto& entry : snapshot) {
            if (entry->alive) entry->handler(args...);
        }
    }

    size_t HandlerCount() const { return _state->entries.size(); }
    void Clear() {
        for (auto& e : _state->entries) e->alive = false;
        _state->entries.clear();
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        bool alive;
    };
    struct State {
        uint64_t nextId = 1;
        std::vector<std::shared_ptr<Entry>> entries;
        void Remove(uint64_t id) {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    entries.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace Engine
