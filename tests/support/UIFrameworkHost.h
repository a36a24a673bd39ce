#pragma once
// A scene host (scenes, canvases, input, tweens, UI automation) with a UI system built on a camera, a UI
// configuration, templates by resource id and an event bus whose UI events are recorded in order.

#include "engine/core/Application.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIAutomation.h"
#include "events/EventBus.h"
#include "events/handlers/IButtonClickedHandler.h"
#include "events/handlers/IOverlayClosedHandler.h"
#include "events/handlers/IOverlayOpenedHandler.h"
#include "events/handlers/IPopupClosedHandler.h"
#include "events/handlers/IPopupOpenedHandler.h"
#include "events/handlers/IScreenOpenedHandler.h"
#include "scenes/SceneResolverProvider.h"
#include "support/SceneHost.h"
#include "ui/system/UIConfig.h"
#include "ui/system/UIElementFactory.h"
#include "ui/system/UISystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class UIEventLog : public ZAV::Runtime::Core::IScreenOpenedHandler,
                   public ZAV::Runtime::Core::IPopupOpenedHandler,
                   public ZAV::Runtime::Core::IPopupClosedHandler,
                   public ZAV::Runtime::Core::IOverlayOpenedHandler,
                   public ZAV::Runtime::Core::IOverlayClosedHandler,
                   public ZAV::Runtime::Core::IButtonClickedHandler {
public:
    void OnButtonClicked(const std::string& button, const std::string& screen) override {
        lines.push_back("button-clicked " + button + " " + screen);
    }
    void OnScreenOpened(const std::string& screen) override { lines.push_back("screen-opened " + screen); }
    void OnPopupOpened(const std::string& screen, const std::string& id) override {
        lines.push_back("popup-opened " + screen + " " + id);
    }
    void OnPopupClosed(const std::string& screen, const std::string& id) override {
        lines.push_back("popup-closed " + screen + " " + id);
    }
    void OnOverlayOpened(const std::string& screen, const std::string& id) override {
        lines.push_back("overlay-opened " + screen + " " + id);
    }
    void OnOverlayClosed(const std::string& screen, const std::string& id) override {
        lines.push_back("overlay-closed " + screen + " " + id);
    }
    void SubscribeTo(ZAV::Runtime::Core::EventBus& bus);
    std::vector<std::string> lines;
};

class UIFrameworkHost : public SceneHost {
public:
    UIFrameworkHost();
    // On other options, such as a software renderer and a window size for screenshots.
    explicit UIFrameworkHost(const Engine::ApplicationOptions& options);
    ~UIFrameworkHost() override;

private:
    void Build();

public:
    // Builds the configuration's maps and the layers.
    void Initialize();

    Engine::UIAutomation& Ui() { return Runtime().Automation(); }
    Engine::Resolver& RootResolver() { return _scope->GetResolver(); }
    void StepSeconds(double seconds) { Ui().StepSeconds(seconds); }

    std::shared_ptr<ZAV::Runtime::Core::EventBus> bus = std::make_shared<ZAV::Runtime::Core::EventBus>();
    std::shared_ptr<ZAV::Runtime::Core::SceneResolverProvider> sceneResolvers =
        std::make_shared<ZAV::Runtime::Core::SceneResolverProvider>();
    UIEventLog eventLog;
    Engine::Camera* camera = nullptr;
    std::shared_ptr<ZAV::Runtime::Services::UIConfig> config;
    std::shared_ptr<Engine::TemplateRegistry> templates;
    std::shared_ptr<ZAV::Runtime::Services::UIElementFactory> factory;
    ZAV::Runtime::Services::UISystem* system = nullptr;

private:
    std::unique_ptr<Engine::Scope> _scope;
};

// Steps the host until the task completes (at most maxSeconds of game time) and returns its result.
template <typename T>
T Await(UIFrameworkHost& host, Engine::Task<T> task, double maxSeconds = 5.0) {
    host.Ui().StepUntil([&] { return task.IsCompleted(); }, maxSeconds);
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
}

}  // namespace TestSupport
