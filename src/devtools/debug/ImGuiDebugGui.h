#pragma once
// Draws the debug panel with Dear ImGui through the engine's renderer (SDL_RenderGeometry underneath, in
// a window and in the software renderer alike), and feeds ImGui the platform's mouse and keyboard events.
// One ImGui context per instance; main thread only.

#include "devtools/debug/IDebugGui.h"
#include "engine/core/Event.h"

#include <array>
#include <memory>
#include <string>

struct ImGuiContext;
struct ImDrawData;
struct ImFont;
union SDL_Event;

namespace Engine {
class Application;
class Texture;
}  // namespace Engine

namespace ZAV::Runtime::Services::Debugging {

class ImGuiDebugGui final : public IDebugGui {
public:
    explicit ImGuiDebugGui(Engine::Application& app);
    ~ImGuiDebugGui() override;
    ImGuiDebugGui(const ImGuiDebugGui&) = delete;
    ImGuiDebugGui& operator=(const ImGuiDebugGui&) = delete;

    bool BeginFrame() override;
    void EndFrame() override;
    void BeginPanel(const DebugPanelRect& rect) override;
    void EndPanel() override;
    void Header(std::string_view text) override;
    void Space(float pixels) override;
    void BeginScrollView(float& scrollX, float& scrollY) override;
    void EndScrollView(float& scrollX, float& scrollY) override;
    void Hint(std::string_view text) override;
    void BeginGroup() override;
    void EndGroup() override;
    void GroupHeading(std::string_view text) override;
    bool Button(std::string_view label, int id) override;
    void Label(std::string_view text) override;
    void ValueRow(std::string_view label, std::string_view value, float labelWidth) override;
    bool TextArea(int id, std::string& text, float minHeight, bool readOnly) override;

private:
    bool DrawnLately() const;
    // Whether the panel keeps this event from the game: pointer events over it (and the rest of a press
    // that began on it), keys while one of its fields is typed into.
    bool Takes(const SDL_Event& event);
    void OnPlatformEvent(const SDL_Event& event);
    void EnsureFontTexture();
    void RenderDrawData(ImDrawData* data);

    Engine::Application& _app;
    ImGuiContext* _context = nullptr;
    ImFont* _regular = nullptr;
    ImFont* _bold = nullptr;
    ImFont* _header = nullptr;
    std::shared_ptr<Engine::Texture> _fontTexture;
    uint64_t _fontRendererId = 0;
    Engine::Subscription _events;
    std::array<bool, 3> _mousePressed{};
    std::array<bool, 3> _mouseHeld{};
    float _wheel = 0;
    int _groupDepth = 0;
    bool _inFrame = false;
    int64_t _drawnFrame = -1;
    DebugPanelRect _panelRect;
    bool _pressTaken = false;
};

}  // namespace ZAV::Runtime::Services::Debugging
