/*
 * Keeps an atomic count of running operations, raised by Begin and lowered when the Guard it
 * returns is released or destroyed. The guard holds a plain pointer, so the counter has to outlive
 * it.
 */
#pragma once

#include <atomic>

namespace Engine {

// Counts background operations the quit path must wait for. Begin/End may be called from any thread.
class BackgroundWork {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(BackgroundWork* owner) : _owner(owner) {}
        // The source is emptied so that one Begin is matched by one End.
        Guard(Guard&& other) noexcept : _owner(other._owner) { other._owner = nullptr; }
        Guard& operator=(Guard&& other) noexcept {
            if (this != &other) {
                Release();
                _owner = other._owner;
                other._owner = nullptr;
            }
            return *this;
        }
        ~Guard() { Release(); }
        void Release() {
            // Clearing the owner afterwards makes a second Release do nothing.
            if (_owner) _owner->End();
            _owner = nullptr;
        }

    private:
        BackgroundWork* _owner = nullptr;
    };

    [[nodiscard]] Guard Begin() {
        _pending.fetch_add(1);
        return Guard(this);
    }
    int Pending() const { return _pending.load(); }

private:
    void End() { _pending.fetch_sub(1); }
    std::atomic<int> _pending{0};
};

}  // namespace Engine
