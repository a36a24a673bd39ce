#pragma once
// The developer panel: a dark, scrollable box in the top-left corner, toggled with Tab, listing the
// registered entries by group in registration order. Built-in group "Tutorial": a button that shows or
// hides the "tutorial-hand-overlay" element and a line reporting its state.

#include "devtools/debug/IDebugGui.h"
#include "devtools/debug/IDebugPanelService.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {
class IUISystem;
}

namespace ZAV::Runtime::Services::Debugging {

class DebugPanelService : public Engine::Component, public IDebugPanelService {
public:
    static constexpr const char* DefaultGroup = "General";
    static constexpr const char* TutorialGroup = "Tutorial";
    static constexpr const char* TutorialHandOverlayId = "tutorial-hand-overlay";
    static constexpr float HeaderSpacing = 6;
    static constexpr float EntrySpacing = 4;
    static constexpr float GroupSpacing = 8;
    static constexpr float ValueLabelWidth = 190;

    enum class EntryType { Button = 0, Label = 1, Value = 2, TextArea = 3 };
    struct Entry {
        int Id = 0;
        std::string Group;
        std::string Label;
        EntryType Type = EntryType::Label;
        std::function<void()> OnClick;
        std::function<std::string()> ValueProvider;
        std::string TextValue;
        std::function<void(const std::string&)> OnValueChanged;
    };

    // Display settings of the template.
    int _toggleKey;  // SDL key code; Tab
    bool _startVisible = false;
    float _panelWidth = 520;
    float _panelHeight = 600;
    float _panelOffsetX = 16;
    float _panelOffsetY = 16;

    // Injected; may be absent.
    std::shared_ptr<IUISystem> _uiSystem;

    DebugPanelService();
    ~DebugPanelService() override;

    Handle RegisterButton(const std::string& label, std::function<void()> onClick,
                          const std::string& group = "") override;
    Handle RegisterLabel(const std::string& label, const std::string& group = "") override;
    Handle RegisterValue(const std::string& label, std::function<std::string()> valueProvider,
                         const std::string& group = "") override;
    Handle RegisterTextArea(const std::string& label, const std::string& initialValue,
                            std::function<void(const std::string&)> onChanged = nullptr,
                            const std::string& group = "") override;
    Handle RegisterTextArea(const std::string& label, std::function<std::string()> valueProvider,
                            const std::string& group = "") override;

    // Where the panel reads keys and draws; without them it neither toggles nor draws. Not owned.
    void SetKeyboard(IDebugKeyboard* keyboard) { _keyboard = keyboard; }
    void SetGui(IDebugGui* gui) { _gui = gui; }
    // Draws one pass when active and visible (the render phase calls it once per frame).
    void OnGui();

    bool IsActive() const { return _isActive; }
    bool IsVisible() const { return _isVisible; }
    const std::vector<Entry>& Entries() const { return _entries; }
    const std::vector<std::string>& GroupOrder() const { return _groupOrder; }
    bool TutorialHandOverlayVisible() const { return _tutorialHandOverlayVisible; }
    std::vector<Handle> BuiltInHandles() const { return {_toggleButton, _stateLine}; }

    // True in builds made with DICEGAME_DEVELOPMENT_BUILD; tests may override it.
    static bool IsDevelopmentBuild();
    static void OverrideDevelopmentBuild(std::optional<bool> value);

    // Toggles the tutorial hand overlay (the built-in button); exposed so it can be awaited.
    Engine::Task<> ToggleTutorialHandOverlayAsync();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    class Registration;
    class EmptyRegistration;

    Handle Add(Entry entry);
    void Remove(int id);
    static bool IsBlank(const std::string& text);
    void DrawEntry(Entry& entry);

    std::vector<Entry> _entries;
    std::vector<std::string> _groupOrder;
    Handle _emptyRegistration;
    int _nextId = 1;
    bool _isVisible = false;
    bool _isActive = false;
    bool _tutorialHandOverlayVisible = false;
    float _scrollX = 0;
    float _scrollY = 0;
    Handle _toggleButton;
    Handle _stateLine;
    IDebugKeyboard* _keyboard = nullptr;
    IDebugGui* _gui = nullptr;
};

}  // namespace ZAV::Runtime::Services::Debugging
