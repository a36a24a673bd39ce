#pragma once
// A UI system for tests over registered fake elements. Popups and overlays go on one stack when shown and
// leave it when hidden by id; the transient hide takes one frame per element, as the real one runs each
// hide inside the input blocker, so work that overlaps it can be caught in the act.

#include "engine/async/Delay.h"
#include "support/FakeUIElement.h"
#include "ui/IUISystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class FakeUISystem : public ZAV::Runtime::Services::IUISystem {
public:
    // Registers the element shown under `id`; a screen becomes current when shown.
    void Register(const std::string& id, std::shared_ptr<FakeUIElement> element, bool isScreen = false) {
        _elements[id] = Entry{std::move(element), isScreen};
        _elements[id].element->InitializeAsync(id).GetResult();
    }
    // Destroys the element (its handles read as none from now on).
    void Destroy(const std::string& id) {
        if (auto it = _elements.find(id); it != _elements.end()) it->second.element->Kill();
        _elements.erase(id);
        std::erase(stack, id);
        if (_currentScreenId == id) _currentScreenId.reset();
    }

    const std::optional<std::string>& CurrentScreenId() const override { return _currentScreenId; }
    Engine::Transform* Root() const override { return nullptr; }
    std::vector<Engine::Transform*> ShakeTargets() const override { return {}; }
    void Initialize(std::shared_ptr<ZAV::Runtime::Services::UIConfig>, Engine::Camera*,
                    std::shared_ptr<ZAV::Runtime::Services::IUIElementFactory>) override {}

    Engine::Task<ZAV::Runtime::Services::UIElementRef> ShowAsync(std::string id, Configure configure,
                                                                 bool playAnimation) override {
        calls.push_back("show " + id + (playAnimation ? " animated" : ""));
        auto it = _elements.find(id);
        if (it == _elements.end()) co_return ZAV::Runtime::Services::UIElementRef{};
        auto element = it->second.element;
        const bool isScreen = it->second.isScreen;
        if (configure) configure(*element);
        co_await element->ShowAsync(playAnimation);
        if (isScreen) {
            _currentScreenId = id;
        } else {
            std::erase(stack, id);
            stack.push_back(id);
        }
        co_return element->Ref();
    }

    Engine::Task<bool> HideAsync(std::string id, bool playAnimation) override {
        calls.push_back("hide " + id + (playAnimation ? " animated" : ""));
        auto it = _elements.find(id);
        if (it == _elements.end()) co_return false;
        auto element = it->second.element;
        co_await element->HideAsync(playAnimation);
        std::erase(stack, id);
        co_return true;
    }

    Engine::Task<bool> HandleBackAsync() override {
        if (stack.empty()) return Engine::FromResult(false);
        return HideAsync(stack.back(), false);
    }

    Engine::Task<> HideAllTransientAsync() override {
        calls.push_back("hide all transient");
        while (!stack.empty()) {
            const std::string top = stack.back();
            co_await Engine::NextFrame();
            auto it = _elements.find(top);
            if (it != _elements.end()) co_await it->second.element->HideAsync(false);
            std::erase(stack, top);
        }
    }

    template <typename T>
    std::shared_ptr<T> Get(const std::string& id) const {
        auto it = _elements.find(id);
        return it == _elements.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second.element);
    }

    std::vector<std::string> calls;
    // Shown popups and overlays, the top last.
    std::vector<std::string> stack;

private:
    struct Entry {
        std::shared_ptr<FakeUIElement> element;
        bool isScreen = false;
    };
    std::map<std::string, Entry> _elements;
    std::optional<std::string> _currentScreenId;
};

}  // namespace TestSupport
