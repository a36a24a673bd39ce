/*
 * Lets the player edit a name and pick an avatar, and writes both to the player data when Save is
 * clicked. Each value has a current and a saved copy: picking an avatar changes the current one,
 * and hiding puts the saved one back. InitializeAsync waits for the avatars, attaches the
 * listeners and builds the grid; ShowAsync reloads the stored values each time. SaveProfile makes
 * the current values the saved ones before it closes the popup, so the revert on hiding keeps
 * them. Changes to the save data arrive through HandleSaveValueChanged and replace both copies.
 */
#include "menus/popups/ProfilePopup.h"

#include "config/AudioConfigSO.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "events/EventBus.h"
#include "feedback/IAudioManager.h"
#include "feedback/haptics/HapticService.h"
#include "localization/LocalizationManager.h"
#include "menus/widgets/ProfileAvatarGridItemWidget.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/SaveSystemEvents.h"
#include "ui/system/IUISystem.h"
#include "ui/system/ProfileAvatarService.h"
#include "widgets/ProfileWidget.h"

#include <algorithm>
#include <cctype>

namespace ZAV::Runtime::Services::UI::Displays::Popups {

namespace {
bool IsBlank(const std::string& text) {
    // An empty text counts as blank, since all_of is true for an empty range. The unsigned char
    // matters because isspace is undefined for negative values other than EOF.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

void ProfilePopup::Construct(Engine::Resolver& resolver) {
    BasePopup::Construct(resolver);
    _services.eventBus = resolver.TryResolve<Core::EventBus>();
    _services.avatarService = resolver.TryResolve<ProfileAvatarService>();
    _services.playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
    _services.uiSystem = resolver.TryResolve<IUISystem>();
    _services.audioManager = resolver.TryResolve<IAudioManager>();
    _services.audioConfig = resolver.TryResolve<Core::AudioConfigSO>();
}

std::string ProfilePopup::GetDefaultUsername() {
    return Localization::LocalizationManager::GetLocalizedText("ui_default_player_name");
}

std::string ProfilePopup::GetNormalizedUsername(const std::string& username) {
    // Spaces around a real name are kept: " Ann " stays as it is, while "   " becomes the default
    // name.
    return IsBlank(username) ? GetDefaultUsername() : username;
}

std::string ProfilePopup::StoredName() const {
    // Without player data, or with no name stored, the localized default name is used.
    if (!_services.playerData) return GetDefaultUsername();
    return GetNormalizedUsername(_services.playerData->GetPlayerName().value_or(""));
}

int ProfilePopup::StoredAvatarIndex() const {
    // A stored -1 gives 0. The upper bound depends on the loaded avatars and is applied in
    // SetupAvatarGrid.
    return _services.playerData ? std::max(0, _services.playerData->GetAvatarIndex()) : 0;
}

void ProfilePopup::LoadPersistedProfileData() {
    // Sets the current and saved copies alike, so nothing is pending after a load and any unsaved
    // choice is dropped.
    _currentUsername = StoredName();
    _savedUsername = _currentUsername;
    _selectedAvatarIndex = _savedAvatarIndex = StoredAvatarIndex();
}

Engine::Task<> ProfilePopup::EnsureAvatarsReadyAsync() {
    auto service = _services.avatarService;
    // Returns at once when there is no avatar service or the avatars are already loaded.
    if (!service || service->IsLoaded()) co_return;
    // Shared by the handler and this coroutine, so it lives as long as either still holds it.
    auto loaded = std::make_shared<Engine::TaskCompletionSource<>>();
    _ensureAvatarsListener.Reset();
    // Subscribed before StartAsync, so that a load which finishes during that call is not missed.
    _ensureAvatarsListener = service->AvatarsLoaded().Subscribe([this, loaded] {
        _ensureAvatarsListener.Reset();
        loaded->TrySetResult();
    });
    co_await service->StartAsync();
    // StartAsync may return before the avatars are there. If they are loaded the listener is no
    // longer needed; otherwise the coroutine waits for the event.
    if (service->IsLoaded()) {
        _ensureAvatarsListener.Reset();
        co_return;
    }
    co_await loaded->Task();
}

Engine::Task<> ProfilePopup::InitializeAsync(std::string id) {
    co_await BasePopup::InitializeAsync(std::move(id));
    // The stored values must be read before the grid is built, as SetupAvatarGrid clamps the
    // indices and marks the selected cell.
    LoadPersistedProfileData();
    co_await EnsureAvatarsReadyAsync();
    if (auto* field = _usernameInputField.Get()) {
        field->SetTextWithoutNotify(_currentUsername);
        field->SetInteractable(true);
        // An edit only plays a haptic. The typed text stays in the field until SaveProfile reads
        // it.
        _nameListener = field->OnValueChanged().Subscribe(
            [](const std::string&) { HapticService::HapticService::PlayHaptic(HapticService::EHapticType::LOW); });
    }
    if (auto* button = _saveButton.Get()) {
        _saveListener = button->OnClick().Subscribe([this] {
            if (_services.eventBus) _services.eventBus->NotifyButtonClicked("save_profile_button", Id());
            SaveProfile();
        });
    }
    _avatarsLoadedListener.Reset();
    // Covers a service that still reports no avatars after the wait: the grid is then built again
    // when they arrive.
    if (_services.avatarService && !_services.avatarService->IsLoaded()) {
        _avatarsLoadedListener = _services.avatarService->AvatarsLoaded().Subscribe([this] { HandleAvatarsLoaded(); });
    }
    _saveValueListener.Reset();
    _saveValueListener = SaveSystem::OnSaveValueChanged.Subscribe(
        [this](SaveSystem::ESaveDataTypes type, SaveSystem::ESaveDataFields field) {
            HandleSaveValueChanged(type, field);
        });
    SetupAvatarGrid();
    UpdateUI();
}

void ProfilePopup::HandleAvatarsLoaded() {
    // One load is enough, so the listener goes before the grid is rebuilt.
    _avatarsLoadedListener.Reset();
    SetupAvatarGrid();
    UpdateUI();
}

void ProfilePopup::SetupAvatarGrid() {
    auto* parent = _avatarGridParent.Get();
    if (parent) {
        // Runs from the last child to the first, because each removal shifts the children behind
        // it.
        for (int i = parent->ChildCount() - 1; i >= 0; --i) {
            auto& child = parent->GetChild(i)->GetGameObject();
            // Gone at once, so the new cells are the only children from here on.
            Engine::GameObject::DestroyImmediate(&child);
        }
    }
    const auto& service = _services.avatarService;
    static const ProfileAvatarLibrary::SpriteList NONE;
    const auto& avatars = service && service->IsLoaded() ? service->Avatars() : NONE;
    // The empty list is handled apart: last would be -1, and std::clamp is undefined when the
    // upper bound lies below the lower one.
    if (avatars.empty()) {
        _selectedAvatarIndex = _savedAvatarIndex = 0;
    } else {
        const int last = static_cast<int>(avatars.size()) - 1;
        // With 12 avatars last is 11, so an index of 15 becomes 11.
        _selectedAvatarIndex = std::clamp(_selectedAvatarIndex, 0, last);
        _savedAvatarIndex = std::clamp(_savedAvatarIndex, 0, last);
    }
    if (parent && _avatarButtonPrefab) {
        for (size_t i = 0; i < avatars.size(); ++i) {
            // An empty slot gets no cell, but the others keep their place in the library: with
            // slot 1 empty, the cells carry the indices 0 and 2. The index passed to Configure is
            // therefore not always the child position.
            if (!avatars[i]) continue;
            auto* object = _avatarButtonPrefab->Instantiate(&parent->GetGameObject());
            if (!object) continue;
            object->SetActive(true);
            auto* cell = object->GetComponent<ProfileAvatarGridItemWidget>();
            if (!cell) {
                Engine::Log::Error("there is no ProfileAvatrGridItem");
                continue;
            }
            if (auto* card = object->GetComponent<Core::ProfileWidget>()) Engine::GameObject::DestroyImmediate(card);
            cell->SetAudioReferences(_services.audioManager, _services.audioConfig);
            cell->Configure(avatars[i], static_cast<int>(i), [this](int index) { OnAvatarSelected(index); });
        }
    }
    UpdateAvatarButtonStates();
}

void ProfilePopup::UpdateAvatarButtonStates() {
    auto* parent = _avatarGridParent.Get();
    if (!parent) return;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        auto* cell = parent->GetChild(i)->GetGameObject().GetComponent<ProfileAvatarGridItemWidget>();
        if (!cell) continue;
        // Compares the library index held by the cell, not its child position, since the two
        // differ once a slot has been skipped.
        const bool selected = cell->AvatarIndex() == _selectedAvatarIndex;
        cell->SetSelected(selected);
        cell->SetSaved(selected);
    }
}

void ProfilePopup::UpdateUI() {
    // Overwrites whatever is in the field, which is how a revert discards typed text. Setting it
    // without notification keeps the haptic for edits by the player.
    if (auto* field = _usernameInputField.Get()) field->SetTextWithoutNotify(_currentUsername);
    UpdateAvatarButtonStates();
}

void ProfilePopup::OnAvatarSelected(int index) {
    if (_services.eventBus) _services.eventBus->NotifyButtonClicked("avatar_item_button", Id());
    // Changes the current index alone, so the choice can still be undone on hiding. Listeners of
    // _onAvatarChanged hear of it now, before any save.
    _selectedAvatarIndex = index;
    UpdateAvatarButtonStates();
    _onAvatarChanged.Invoke(index);
}

void ProfilePopup::HandleUsernameSubmitted(const std::string& username) {
    _currentUsername = GetNormalizedUsername(username);
    UpdateUI();
}

void ProfilePopup::SaveProfile() {
    auto* field = _usernameInputField.Get();
    // Stored as typed: the rule is only that a blank name becomes the default one.
    const std::string name = GetNormalizedUsername(field ? field->GetText() : _currentUsername);
    // Current and saved must agree before ClosePopup, because HideAsync restores the saved values.
    _currentUsername = _savedUsername = name;
    _savedAvatarIndex = _selectedAvatarIndex;
    // A local copy, so the broadcasts and events below use the index that was stored even if a
    // handler changes the member meanwhile.
    const int index = _selectedAvatarIndex;
    if (auto data = _services.playerData) {
        data->SetPlayerName(name);
        data->SetAvatarIndex(index);
    }
    std::shared_ptr<Engine::Sprite> sprite;
    // Without a sprite for the index the avatar broadcast is left out, but the name broadcast and
    // both popup events still go out.
    if (_services.avatarService && index >= 0 && _services.avatarService->TryGetSprite(index, sprite) && sprite) {
        Core::ProfileWidget::BroadcastAvatarChanged(sprite, index);
    }
    Core::ProfileWidget::BroadcastPlayerNameChanged(name);
    _onUsernameChanged.Invoke(name);
    _onAvatarChanged.Invoke(index);
    UpdateUI();
    UpdateAvatarButtonStates();
    ClosePopup();
}

void ProfilePopup::ClosePopup() {
    // The UI system hides the popup by its id without being awaited; without that system the popup
    // closes itself.
    if (_services.uiSystem) {
        _services.uiSystem->HideAsync(Id(), true).Forget();
    } else {
        Close();
    }
}

void ProfilePopup::HandleSaveValueChanged(SaveSystem::ESaveDataTypes type, SaveSystem::ESaveDataFields field) {
    // Changes to other kinds of save data are ignored.
    if (type != SaveSystem::ESaveDataTypes::MOXPlayerData) return;
    if (field == SaveSystem::ESaveDataFields::MOXPlayerData_AvatarIndex) {
        // The stored avatar replaces the saved copy and also a choice not yet saved. The name is
        // left alone, as each field updates its own pair.
        _selectedAvatarIndex = _savedAvatarIndex = StoredAvatarIndex();
        UpdateAvatarButtonStates();
    } else if (field == SaveSystem::ESaveDataFields::MOXPlayerData_PlayerName) {
        _currentUsername = _savedUsername = StoredName();
        UpdateUI();
    }
}

Engine::Task<> ProfilePopup::ShowAsync(bool playAnimation) {
    // Read again on each showing, since the player data may have changed while the popup was
    // hidden. The grid is not rebuilt here; UpdateUI just marks the cells again.
    LoadPersistedProfileData();
    co_await EnsureAvatarsReadyAsync();
    UpdateUI();
    co_await BasePopup::ShowAsync(playAnimation);
}

void ProfilePopup::RevertPendingChanges() {
    _currentUsername = _savedUsername;
    _selectedAvatarIndex = _savedAvatarIndex;
    UpdateUI();
}

Engine::Task<> ProfilePopup::HideAsync(bool playAnimation) {
    // Reverts before the base class hides, so the popup already shows the saved values while it
    // closes. After a save this changes nothing.
    RevertPendingChanges();
    co_await BasePopup::HideAsync(playAnimation);
}

Engine::Task<> ProfilePopup::DisposeAsync() {
    // The handlers that call back into the popup capture this, so all the listeners are released
    // before the base class disposes.
    _avatarsLoadedListener.Reset();
    _ensureAvatarsListener.Reset();
    _saveValueListener.Reset();
    _nameListener.Reset();
    _saveListener.Reset();
    co_await BasePopup::DisposeAsync();
}

}  // namespace ZAV::Runtime::Services::UI::Displays::Popups
