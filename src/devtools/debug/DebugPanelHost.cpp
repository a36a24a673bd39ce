#include "devtools/debug/DebugPanelHost.h"

#include "devtools/debug/DebugPanelService.h"
#include "devtools/debug/ImGuiDebugGui.h"
#include "devtools/debug/SdlDebugKeyboard.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasSystem.h"

namespace ZAV::Runtime::Services::Debugging {

DebugPanelHost::DebugPanelHost(Engine::Application& app, std::shared_ptr<IUISystem> uiSystem, bool startVisible) {
    if (!DebugPanelService::IsDevelopmentBuild()) return;
    _gui = std::make_unique<ImGuiDebugGui>(app);
    _keyboard = std::make_unique<SdlDebugKeyboard>(app);
    auto* object = Engine::GameObject::Create("DebugPanel");
    object->SetActive(false);  // fields first, then Awake sees them
    auto* panel = object->AddComponent<DebugPanelService>();
    panel->_uiSystem = std::move(uiSystem);
    panel->_startVisible = startVisible;
    panel->SetGui(_gui.get());
    panel->SetKeyboard(_keyboard.get());
    object->DontDestroyOnLoad();
    object->SetActive(true);
    _panel = panel;
    // Added after the canvases' own render handler, so the panel draws over the game.
    _render = app.AddPhaseHandler(Engine::FramePhase::Render, [this] {
        if (auto* p = _panel.Get()) p->OnGui();
    });
    // The panel draws straight into the output, over the frame the canvases leave there: while it shows,
    // and once after it hid, the canvases draw the whole frame again under it, and the frames go on.
    _beforeRender = app.AddPhaseHandler(Engine::FramePhase::EndOfFrame, [this, &app] {
        auto* p = _panel.Get();
        const bool shown = p && p->IsActive() && p->IsVisible();
        if (shown || _shownLastFrame) {
            if (auto* canvases = Engine::CanvasSystem::Current()) canvases->RepaintAll();
            app.RequestFrame();
        }
        _shownLastFrame = shown;
    });
}

DebugPanelHost::~DebugPanelHost() {
    _render = {};
    _beforeRender = {};
    if (auto* panel = _panel.Get()) {
        panel->SetGui(nullptr);
        panel->SetKeyboard(nullptr);
        Engine::GameObject::DestroyImmediate(&panel->GetGameObject());
    }
}

DebugPanelService* DebugPanelHost::Panel() const {
    return _panel.Get();
}

}  // namespace ZAV::Runtime::Services::Debugging
