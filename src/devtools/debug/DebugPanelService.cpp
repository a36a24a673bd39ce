/*
 * Keeps a list of debug entries and redraws them from scratch on each GUI pass. Awake decides
 * whether the panel is active; until then, and in a build that is not a development build,
 * registrations are refused and nothing is drawn. Accepted entries get an id, and the returned
 * handle removes its entry through that id. Callbacks run in the middle of a pass and may change
 * the list, so drawing works from copied group names and ids and looks each entry up again. The
 * built-in overlay button starts a coroutine that can outlast the panel.
 */
#include "devtools/debug/DebugPanelService.h"

#include "engine/core/Log.h"
#include "ui/system/IUISystem.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace ZAV::Runtime::Services::Debugging {

namespace {
// A function-local static, so the override is shared by the whole process and is ready on first
// use. Empty means the build flag decides.
std::optional<bool>& DevelopmentOverride() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

// Refers to the entry by id, not by pointer, because the entry vector moves its elements.
// Disposing twice, or after the panel is gone, does nothing. There is no disposal on destruction,
// so dropping the handle leaves the entry registered.
class DebugPanelService::Registration final : public IDisposable {
public:
    Registration(DebugPanelService* owner, int id) : _owner(owner), _id(id) {}
    void Dispose() override {
        if (auto* owner = _owner.Get()) owner->Remove(_id);
        _owner = nullptr;
    }

private:
    Engine::Ref<DebugPanelService> _owner;
    int _id;
};

// Handed out for refused registrations, so callers can dispose their handle without checking
// whether it was accepted.
class DebugPanelService::EmptyRegistration final : public IDisposable {
public:
    void Dispose() override {}
};

bool DebugPanelService::IsDevelopmentBuild() {
    if (DevelopmentOverride()) return *DevelopmentOverride();
#ifdef DICEGAME_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

void DebugPanelService::OverrideDevelopmentBuild(std::optional<bool> value) {
    DevelopmentOverride() = value;
}

DebugPanelService::DebugPanelService()
    : _toggleKey(SDLK_TAB), _emptyRegistration(std::make_shared<EmptyRegistration>()) {}

DebugPanelService::~DebugPanelService() = default;

void DebugPanelService::Awake() {
    // Has to be set before the built-in entries are registered below, since the Register methods
    // refuse everything while it is false.
    _isActive = IsDevelopmentBuild();
    if (!_isActive) {
        SetEnabled(false);
        return;
    }
    _isVisible = _startVisible;
    // The button cannot await the toggle, so the task is detached. Both handles are kept so that
    // OnDestroy can dispose them; they stay null on an inactive panel.
    _toggleButton = RegisterButton(
        "Toggle Tutorial Hand Overlay", [this] { ToggleTutorialHandOverlayAsync().Forget(); }, TutorialGroup);
    _stateLine = RegisterValue(
        "Tutorial Hand Overlay", [this] { return std::string(_tutorialHandOverlayVisible ? "Visible" : "Hidden"); },
        TutorialGroup);
}

void DebugPanelService::OnDestroy() {
    if (_toggleButton) _toggleButton->Dispose();
    if (_stateLine) _stateLine->Dispose();
}

void DebugPanelService::Update() {
    if (!_isActive || !_keyboard || !_keyboard->IsPresent()) return;
    // Only visibility flips here. A hidden panel stays active and goes on accepting registrations.
    if (_keyboard->WasPressedThisFrame(_toggleKey)) _isVisible = !_isVisible;
}

// An empty text counts as blank too. The unsigned char parameter matters because isspace is
// undefined for negative char values.
bool DebugPanelService::IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Ids count up from 1 and are not reused, so an old handle cannot remove a newer entry. A group
// takes its place when its first entry arrives: registering in "A", "B", "A" gives the order "A",
// "B", with both "A" entries under the first heading.
IDebugPanelService::Handle DebugPanelService::Add(Entry entry) {
    if (IsBlank(entry.Group)) entry.Group = DefaultGroup;
    entry.Id = _nextId++;
    if (std::find(_groupOrder.begin(), _groupOrder.end(), entry.Group) == _groupOrder.end())
        _groupOrder.push_back(entry.Group);
    int id = entry.Id;
    _entries.push_back(std::move(entry));
    return std::make_shared<Registration>(this, id);
}

void DebugPanelService::Remove(int id) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.Id == id; });
    if (it == _entries.end()) return;
    // Copied because erasing destroys the entry that holds the name. A group leaves the order with
    // its last entry, so registering in it again later puts it at the end.
    std::string group = it->Group;
    _entries.erase(it);
    if (std::none_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.Group == group; }))
        _groupOrder.erase(std::remove(_groupOrder.begin(), _groupOrder.end(), group), _groupOrder.end());
}

IDebugPanelService::Handle DebugPanelService::RegisterButton(const std::string& label, std::function<void()> onClick,
                                                             const std::string& group) {
    if (!_isActive || IsBlank(label) || !onClick) return _emptyRegistration;
    return Add({.Group = group, .Label = label, .Type = EntryType::Button, .OnClick = std::move(onClick)});
}

IDebugPanelService::Handle DebugPanelService::RegisterLabel(const std::string& label, const std::string& group) {
    if (!_isActive || IsBlank(label)) return _emptyRegistration;
    return Add({.Group = group, .Label = label, .Type = EntryType::Label});
}

IDebugPanelService::Handle DebugPanelService::RegisterValue(const std::string& label,
                                                            std::function<std::string()> valueProvider,
                                                            const std::string& group) {
    if (!_isActive || IsBlank(label) || !valueProvider) return _emptyRegistration;
    return Add({.Group = group, .Label = label, .Type = EntryType::Value, .ValueProvider = std::move(valueProvider)});
}

// The editable form: the entry holds the current text itself, starting from initialValue. A null
// onChanged is accepted, and edits are then just stored.
IDebugPanelService::Handle DebugPanelService::RegisterTextArea(const std::string& label,
                                                               const std::string& initialValue,
                                                               std::function<void(const std::string&)> onChanged,
                                                               const std::string& group) {
    if (!_isActive || IsBlank(label)) return _emptyRegistration;
    return Add({.Group = group,
                .Label = label,
                .Type = EntryType::TextArea,
                .TextValue = initialValue,
                .OnValueChanged = std::move(onChanged)});
}

// The read-only form: the text is fetched from the provider on every pass, and having no change
// callback is what makes DrawEntry treat it as read-only.
IDebugPanelService::Handle DebugPanelService::RegisterTextArea(const std::string& label,
                                                               std::function<std::string()> valueProvider,
                                                               const std::string& group) {
    if (!_isActive || IsBlank(label) || !valueProvider) return _emptyRegistration;
    return Add(
        {.Group = group, .Label = label, .Type = EntryType::TextArea, .ValueProvider = std::move(valueProvider)});
}

void DebugPanelService::OnGui() {
    if (!_isActive || !_isVisible || !_gui || !IsActiveAndEnabled()) return;
    // A refused frame returns before anything is opened, so EndFrame is reached only after a
    // successful BeginFrame.
    if (!_gui->BeginFrame()) return;
    // Sizes below 200 are raised to it: a width of 150 becomes 200, while the default 520 stays.
    _gui->BeginPanel({_panelOffsetX, _panelOffsetY, std::max(200.f, _panelWidth), std::max(200.f, _panelHeight)});
    _gui->Header("Debug Panel");
    _gui->Space(HeaderSpacing);
    _gui->BeginScrollView(_scrollX, _scrollY);
    if (_entries.empty()) {
        _gui->Hint("No debug entries registered.");
    } else {
        // A callback may register or dispose entries while we draw: walk a snapshot of ids.
        const std::vector<std::string> groups = _groupOrder;
        for (const auto& group : groups) {
            _gui->BeginGroup();
            if (!group.empty()) {
                _gui->GroupHeading(group);
                _gui->Space(EntrySpacing);
            }
            // Collected when the group's turn comes, so an entry that a callback adds to a later
            // group in the snapshot still shows in this pass; one added to the current group waits
            // for the next.
            std::vector<int> ids;
            for (const auto& e : _entries)
                if (e.Group == group) ids.push_back(e.Id);
            for (int id : ids) {
                // Looked up afresh for each id, because an earlier callback may have removed this
                // entry or made the vector reallocate.
                auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.Id == id; });
                if (it != _entries.end()) DrawEntry(*it);
            }
            _gui->EndGroup();
            _gui->Space(GroupSpacing);
        }
    }
    _gui->EndScrollView(_scrollX, _scrollY);
    _gui->EndPanel();
    _gui->EndFrame();
}

void DebugPanelService::DrawEntry(Entry& entry) {
    switch (entry.Type) {
        case EntryType::Button:
            if (_gui->Button(entry.Label, entry.Id) && entry.OnClick) {
                auto onClick = entry.OnClick;  // the entry may be disposed by its own callback
                onClick();
            }
            break;
        case EntryType::Label:
            _gui->Label(entry.Label);
            break;
        case EntryType::Value:
            _gui->ValueRow(entry.Label, entry.ValueProvider ? entry.ValueProvider() : std::string(), ValueLabelWidth);
            break;
        case EntryType::TextArea: {
            _gui->Label(entry.Label);
            const bool readOnly = entry.ValueProvider && !entry.OnValueChanged;
            std::string text = entry.ValueProvider ? entry.ValueProvider() : entry.TextValue;
            const bool edited = _gui->TextArea(entry.Id, text, 70.f, readOnly);
            // Comparing with the stored text keeps the callback from running when the reported
            // edit left the text unchanged.
            if (!readOnly && edited && text != entry.TextValue) {
                // Stored before the callback runs, because the callback may dispose this entry or
                // move it in memory. For the same reason the function is copied, and entry is not
                // touched afterwards.
                entry.TextValue = text;
                if (entry.OnValueChanged) {
                    auto onChanged = entry.OnValueChanged;
                    onChanged(text);
                }
            }
            break;
        }
    }
}

Engine::Task<> DebugPanelService::ToggleTutorialHandOverlayAsync() {
    // The local copy keeps the UI system alive across the suspensions below, even if the panel and
    // its own pointer go away.
    auto ui = _uiSystem;
    if (!ui) {
        Engine::Log::Warning("[DebugPanelService] UI system is not available. Cannot toggle tutorial hand overlay.");
        co_return;
    }
    // The panel may be destroyed while an await is pending, so after each one it is reached
    // through this reference and not through this.
    Engine::Ref<DebugPanelService> self(this);
    if (_tutorialHandOverlayVisible) {
        co_await ui->HideAsync(TutorialHandOverlayId, false);
        if (auto* panel = self.Get()) panel->_tutorialHandOverlayVisible = false;
        co_return;
    }
    UIElementRef element = co_await ui->ShowAsync(TutorialHandOverlayId, {}, false);
    auto* panel = self.Get();
    if (!panel) co_return;
    // The flag is set only when an element came back. After a failed show it stays false, so the
    // next press tries to show the overlay again instead of hiding it.
    if (element) {
        panel->_tutorialHandOverlayVisible = true;
    } else {
        Engine::Log::Warning(
            "[DebugPanelService] Could not show 'tutorial-hand-overlay'. Ensure the overlay is present in UI config.");
    }
}

}  // namespace ZAV::Runtime::Services::Debugging
