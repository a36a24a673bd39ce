#pragma once
// While UI work runs, an invisible full-screen surface above every UI layer catches all pointer input.
// Nested and overlapping work share one depth, so the surface stays until the last piece has ended,
// also when one of them fails.

#include "engine/async/Task.h"
#include "engine/scene/Ref.h"

#include <exception>
#include <functional>
#include <optional>

namespace Engine {
class CanvasGroup;
class GameObject;
}  // namespace Engine

namespace ZAV::Runtime::Services {

class UILayerRootProvider;

class UIInputBlocker {
public:
    explicit UIInputBlocker(const UILayerRootProvider* rootProvider) : _rootProvider(rootProvider) {}

    Engine::Task<> ExecuteAsync(std::function<Engine::Task<>()> work) {
        co_await EnterAsync();
        std::exception_ptr failure;
        try {
            co_await work();
        } catch (...) {
            failure = std::current_exception();
        }
        co_await ExitAsync();
        if (failure) std::rethrow_exception(failure);
    }

    template <typename T>
    Engine::Task<T> ExecuteAsync(std::function<Engine::Task<T>()> work) {
        co_await EnterAsync();
        std::exception_ptr failure;
        std::optional<T> value;
        try {
            value.emplace(co_await work());
        } catch (...) {
            failure = std::current_exception();
        }
        co_await ExitAsync();
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*value);
    }

    Engine::Task<> EnterAsync();
    Engine::Task<> ExitAsync();
    void EnsureBlocker();
    void SetBlockerState(bool isEnabled);

    int Depth() const { return _blockDepth; }
    Engine::GameObject* BlockerObject() const { return _blockerObject.Get(); }

private:
    const UILayerRootProvider* _rootProvider;
    Engine::Ref<Engine::CanvasGroup> _blockerGroup;
    Engine::Ref<Engine::GameObject> _blockerObject;
    bool _blockerUnavailableLogged = false;
    int _blockDepth = 0;
};

}  // namespace ZAV::Runtime::Services
