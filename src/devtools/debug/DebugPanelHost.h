#pragma once
// Puts the debug panel on screen in a development build: the panel component on an object that survives
// scene loads, the keyboard it toggles with, and its ImGui drawing on top of every frame. Outside a
// development build it makes nothing.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

#include <memory>

namespace Engine {
class Application;
}

namespace ZAV::Runtime::Services {
class IUISystem;
}

namespace ZAV::Runtime::Services::Debugging {

class DebugPanelService;
class ImGuiDebugGui;
class SdlDebugKeyboard;

class DebugPanelHost {
public:
    DebugPanelHost(Engine::Application& app, std::shared_ptr<IUISystem> uiSystem = nullptr, bool startVisible = false);
    ~DebugPanelHost();
    DebugPanelHost(const DebugPanelHost&) = delete;
    DebugPanelHost& operator=(const DebugPanelHost&) = delete;

    // Null outside a development build.
    DebugPanelService* Panel() const;

private:
    Engine::Ref<DebugPanelService> _panel;
    std::unique_ptr<ImGuiDebugGui> _gui;
    std::unique_ptr<SdlDebugKeyboard> _keyboard;
    Engine::Subscription _render;
    Engine::Subscription _beforeRender;
    bool _shownLastFrame = false;
};

}  // namespace ZAV::Runtime::Services::Debugging
