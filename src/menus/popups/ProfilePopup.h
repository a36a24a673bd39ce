/*
 * Holds the state of a popup in which a player edits a name and an avatar index. Name and index
 * each have a current and a saved copy, which lets an edit stay apart from the record until it is
 * saved. Services come in through the resolver or as one set, widgets and the button prefab
 * through the authoring setters, and changes go out through two events. Subscriptions kept as
 * members tie the popup to its sources.
 */
#pragma once
// "profile": the player's name and avatar. Edits live in the popup until saved; a save writes the player
// record and tells every current-player card; a close without saving drops the edits.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "save/records/ESaveDataFields.h"
#include "save/records/ESaveDataTypes.h"
#include "ui/elements/BasePopup.h"

#include <memory>
#include <string>

namespace ZAV::SaveSystem {
// Forward declarations are enough here, because a shared_ptr member does not need the complete
// type; a source file that calls into these classes has to include their headers.
class IMOXPlayerDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Core {
struct AudioConfigSO;
class EventBus;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IUISystem;
class IAudioManager;
class ProfileAvatarService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Services::UI::Displays::Popups {

class ProfilePopup : public BasePopup {
public:
    // Names longer than this do not fit the player card.
    static constexpr int NAME_CHARACTER_LIMIT = 16;

    struct ServiceSet {
        std::shared_ptr<Core::EventBus> eventBus;
        std::shared_ptr<ProfileAvatarService> avatarService;
        std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData;
        std::shared_ptr<IUISystem> uiSystem;
        std::shared_ptr<IAudioManager> audioManager;
        std::shared_ptr<Core::AudioConfigSO> audioConfig;
    };

    void Construct(Engine::Resolver& resolver) override;
    // Replaces the whole set, so a member left null here also clears what Construct resolved for
    // it.
    void SetServices(ServiceSet services) { _services = std::move(services); }

    Engine::Task<> InitializeAsync(std::string id) override;
    // A default argument comes from the static type of the caller's pointer, so this one has to
    // match the base declaration, or the same call would behave differently through each.
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> DisposeAsync() override;

    static std::string GetDefaultUsername();
    static std::string GetNormalizedUsername(const std::string& username);
    void HandleUsernameSubmitted(const std::string& username);
    void RevertPendingChanges();

    // Gives a reference to the popup's own string, which follows later edits; copy it to keep a
    // value.
    const std::string& CurrentUsername() const { return _currentUsername; }
    int SelectedAvatarIndex() const { return _selectedAvatarIndex; }

    // Authoring.
    void SetUsernameInputField(Engine::InputField* field) { _usernameInputField = field; }
    void SetAvatarGridParent(Engine::Transform* parent) { _avatarGridParent = parent; }
    void SetSaveButton(Engine::Button* button) { _saveButton = button; }
    void SetAvatarButtonPrefab(std::shared_ptr<const Engine::Template> prefab) {
        _avatarButtonPrefab = std::move(prefab);
    }
    Engine::Event<std::string>& OnUsernameChanged() { return _onUsernameChanged; }
    Engine::Event<int>& OnAvatarChanged() { return _onAvatarChanged; }

private:
    void LoadPersistedProfileData();
    Engine::Task<> EnsureAvatarsReadyAsync();
    void SetupAvatarGrid();
    void UpdateAvatarButtonStates();
    void UpdateUI();
    void OnAvatarSelected(int index);
    void SaveProfile();
    void ClosePopup();
    void HandleAvatarsLoaded();
    void HandleSaveValueChanged(SaveSystem::ESaveDataTypes type, SaveSystem::ESaveDataFields field);
    int StoredAvatarIndex() const;
    std::string StoredName() const;

    ServiceSet _services;
    Engine::Ref<Engine::InputField> _usernameInputField;
    Engine::Ref<Engine::Transform> _avatarGridParent;
    Engine::Ref<Engine::Button> _saveButton;
    std::shared_ptr<const Engine::Template> _avatarButtonPrefab;
    Engine::Event<std::string> _onUsernameChanged;
    Engine::Event<int> _onAvatarChanged;

    std::string _currentUsername;
    std::string _savedUsername;
    // Both start at 0, so before loading the index looks the same as a chosen index 0.
    int _selectedAvatarIndex = 0;
    int _savedAvatarIndex = 0;

    // Declared last, so destroyed first, while the events, references and services above still
    // exist.
    Engine::Subscription _nameListener;
    Engine::Subscription _saveListener;
    Engine::Subscription _avatarsLoadedListener;
    Engine::Subscription _ensureAvatarsListener;
    Engine::Subscription _saveValueListener;
};

}  // namespace ZAV::Runtime::Services::UI::Displays::Popups
