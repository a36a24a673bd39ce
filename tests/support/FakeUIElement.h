#pragma once
// A UI element for tests: a scene object (so handles see it die) that records its shows and hides.

#include "engine/async/Task.h"
#include "engine/scene/Object.h"
#include "ui/elements/IUIElement.h"
#include "ui/system/UIElementRef.h"

#include <string>
#include <utility>

namespace TestSupport {

class FakeUIElement : public virtual ZAV::Runtime::Services::IUIElement, public Engine::Object {
public:
    const std::string& Id() const override { return _id; }
    bool IsVisible() const override { return visible; }
    Engine::Task<> InitializeAsync(std::string id) override {
        _id = std::move(id);
        return Engine::Task<>::CompletedTask();
    }
    Engine::Task<> ShowAsync(bool /*playAnimation*/ = false) override {
        visible = true;
        OnShown();
        return Engine::Task<>::CompletedTask();
    }
    Engine::Task<> HideAsync(bool /*playAnimation*/ = false) override {
        visible = false;
        OnHidden();
        return Engine::Task<>::CompletedTask();
    }
    Engine::Task<> DisposeAsync() override { return Engine::Task<>::CompletedTask(); }

    ZAV::Runtime::Services::UIElementRef Ref() { return {this, Life()}; }
    // As the UI system destroying the element's scene object: every handle to it reads as none.
    void Kill() { MarkDead(); }

    bool visible = false;

protected:
    virtual void OnShown() {}
    virtual void OnHidden() {}

private:
    std::string _id;
};

}  // namespace TestSupport
