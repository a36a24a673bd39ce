#pragma once
// A UI system for tests over registered fake elements, keeping the real one's order: popups, overlays and
// banners each have their own stack (a shown element goes on top, a hide by id takes it off); the back
// action hides the top popup, else the top overlay, else the top banner; the transient hide takes the
// popups down first, then the overlays, then the banners, each from the top and one frame per element (the
// real one runs each hide inside the input blocker), so work that overlaps it can be caught in the act.

#include "engine/async/Delay.h"
#include "support/FakeUIElement.h"
#include "ui/system/IUISystem.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class FakeUISystem : public ZAV::Runtime::Services::IUISystem {
public:
    enum class Kind { Screen, Popup, Overlay, Banner };

    // Registers the element shown under `id`; a screen becomes current when shown.
    void Register(const std::string& id, std::shared_ptr<FakeUIElement> element, Kind kind = Kind::Overlay) {
        _elements[id] = Entry{std::move(element), kind};
        _elements[id].element->InitializeAsync(id).GetResult();
    }
    // Destroys the element (its handles read as none from now on).
    void Destroy(const std::string& id) {
        if (auto it = _elements.find(id); it != _elements.end()) it->second.element->Kill();
        _elements.erase(id);
        for (auto* order : {&popups, &overlays, &banners}) std::erase(*order, id);
        if (_currentScreenId == id) _currentScreenId.reset();
    }
    // As an element that a screen shows through the UI system itself (the busted and score-commit effects):
    // listed on its kind's stack, an unregistered id as an overlay.
    void MarkShown(const std::string& id) {
        auto& order = Order(KindOf(id));
        std::erase(order, id);
        order.push_back(id);
    }
    // Every shown popup, overlay and banner from the bottom layer up, the top of each layer last.
    std::vector<std::string> Transients() const {
        std::vector<std::string> all = overlays;
        all.insert(all.end(), popups.begin(), popups.end());
        all.insert(all.end(), banners.begin(), banners.end());
        return all;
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
        const Kind kind = it->second.kind;
        if (configure) configure(*element);
        co_await element->ShowAsync(playAnimation);
        if (kind == Kind::Screen) {
            _currentScreenId = id;
        } else {
            MarkShown(id);
        }
        co_return element->Ref();
    }

    Engine::Task<bool> HideAsync(std::string id, bool playAnimation) override {
        calls.push_back("hide " + id + (playAnimation ? " animated" : ""));
        if (id.empty()) {
            for (auto* order : {&popups, &overlays, &banners}) {
                if (!order->empty()) co_return co_await HideAsync(order->back(), playAnimation);
            }
            co_return false;
        }
        auto it = _elements.find(id);
        if (it == _elements.end()) co_return false;
        auto element = it->second.element;
        co_await element->HideAsync(playAnimation);
        if (it->second.kind != Kind::Screen) std::erase(Order(it->second.kind), id);
        co_return true;
    }

    Engine::Task<bool> HandleBackAsync() override {
        for (auto* order : {&popups, &overlays, &banners}) {
            if (order->empty()) continue;
            auto it = _elements.find(order->back());
            if (it != _elements.end() && it->second.element->OnBackPressed()) co_return true;
            co_return co_await HideAsync(order->back(), false);
        }
        co_return false;
    }

    Engine::Task<> HideAllTransientAsync() override {
        calls.push_back("hide all transient");
        for (Kind kind : {Kind::Popup, Kind::Overlay, Kind::Banner}) {
            auto& order = Order(kind);
            while (!order.empty()) {
                const std::string top = order.back();
                co_await Engine::NextFrame();
                auto it = _elements.find(top);
                if (it != _elements.end()) co_await it->second.element->HideAsync(false);
                std::erase(order, top);
            }
        }
    }

    template <typename T>
    std::shared_ptr<T> Get(const std::string& id) const {
        auto it = _elements.find(id);
        return it == _elements.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second.element);
    }

    std::vector<std::string> calls;
    // Shown elements of each kind, the top last.
    std::vector<std::string> popups;
    std::vector<std::string> overlays;
    std::vector<std::string> banners;

private:
    struct Entry {
        std::shared_ptr<FakeUIElement> element;
        Kind kind = Kind::Overlay;
    };
    Kind KindOf(const std::string& id) const {
        auto it = _elements.find(id);
        return it == _elements.end() ? Kind::Overlay : it->second.kind;
    }
    std::vector<std::string>& Order(Kind kind) {
        return kind == Kind::Popup ? popups : kind == Kind::Banner ? banners : overlays;
    }
    std::map<std::string, Entry> _elements;
    std::optional<std::string> _currentScreenId;
};

}  // namespace TestSupport
