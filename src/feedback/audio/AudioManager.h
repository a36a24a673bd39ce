#pragma once
// The game's one audio service: background music, an optional looping ambient track, one-shot effects
// and one stoppable effect, each on its own source, under the player's saved Music and Sound switches.
// Music is read from the settings record once, after the records load; Sound at every effect.
//
// Clips are asset keys. A clip not loaded yet is fetched through the clip loader (the asset loader by
// default) and acted on when it arrives; a later request for the same source wins over an earlier one
// still loading.

#include "engine/assets/AudioClip.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "feedback/IAudioManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class AudioSource;
}
namespace ZAV::Runtime::Core {
struct AudioConfigSO;
class EventBus;
}  // namespace ZAV::Runtime::Core
namespace ZAV::SaveSystem {
class IMOXAppSettingsData;
class ISaveSystemService;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Services::Audio {

class AudioManager : public Engine::Component, public IAudioManager {
public:
    using ClipCallback = std::function<void(std::shared_ptr<const Engine::AudioClip>)>;
    // Hands the clip of a key (null when it cannot be had) to the callback, at once or later.
    using ClipLoader = std::function<void(const std::string& key, ClipCallback done)>;

    AudioManager();
    ~AudioManager() override;

    // The last manager created; null when none lives. Only the button hook reads it.
    static AudioManager* Instance() { return _instance; }

    // Template fields. Music and effect sources are expected; ambient and stoppable may stay empty.
    void SetSources(Engine::AudioSource* music, Engine::AudioSource* ambient, Engine::AudioSource* sfx,
                    Engine::AudioSource* stoppableSfx);
    Engine::AudioSource* MusicSource() const { return _musicSource.Get(); }
    Engine::AudioSource* AmbientSource() const { return _ambientSource.Get(); }
    Engine::AudioSource* SfxSource() const { return _sfxSource.Get(); }
    Engine::AudioSource* StoppableSfxSource() const { return _stoppableSfxSource.Get(); }

    // What the composition injects after the build; any may be null.
    void SetServices(std::shared_ptr<SaveSystem::IMOXAppSettingsData> appSettings,
                     std::shared_ptr<Core::AudioConfigSO> audioConfig,
                     std::shared_ptr<SaveSystem::ISaveSystemService> saveSystemService,
                     std::shared_ptr<Core::EventBus> eventBus = nullptr);
    void Construct(Engine::Resolver& resolver) override;
    void SetClipLoader(ClipLoader loader) { _clipLoader = std::move(loader); }

    void PlayMusic(const std::string& clip) override;
    void PlayAmbient(const std::string& clip) override;
    void PlaySFX(const std::string& clip) override;
    void ToggleMusic(bool isOn) override;
    void ToggleSFX(bool isOn) override;
    void PlayStoppableSFX(const std::string& clip, bool loop = false) override;
    void StopStoppableSFX() override;

    // Out-of-range indices and a missing configuration play nothing.
    void PlayInterfaceSound(int index);
    void OnPlacement(bool isSuccesful);
    void OnLineCleared(int linesCleared, bool isFullBoardClear, int maxLineLength);

    // The start-up that applies the stored switches; started on the first frame.
    Engine::Task<> InitializeAudioSettingsAsync();
    // The start-up has applied the stored switches.
    bool SettingsApplied() const { return _settingsApplied; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    enum Slot { MusicSlot, AmbientSlot, StoppableSlot, SlotCount };

    bool SoundOn() const;
    void EnsureAmbientSource();
    void StopAmbient();
    void PlayLooping(Engine::AudioSource& source, const std::string& clip, Slot slot);
    // Runs `action` with the loaded clip; for a slot, only when no newer request for that slot came.
    void WithClip(const std::string& key, int slot, ClipCallback action);
    void DefaultLoad(const std::string& key, ClipCallback done);
    void PreloadConfiguredClips();
    // Work that waits for the save records as the settings do.
    void AfterRecordsLoaded();

    static AudioManager* _instance;

    Engine::Ref<Engine::AudioSource> _musicSource;
    Engine::Ref<Engine::AudioSource> _ambientSource;
    Engine::Ref<Engine::AudioSource> _sfxSource;
    Engine::Ref<Engine::AudioSource> _stoppableSfxSource;

    std::shared_ptr<SaveSystem::IMOXAppSettingsData> _appSettings;
    std::shared_ptr<Core::AudioConfigSO> _audioConfig;
    std::shared_ptr<SaveSystem::ISaveSystemService> _saveSystemService;
    std::shared_ptr<Core::EventBus> _eventBus;

    ClipLoader _clipLoader;
    std::map<std::string, std::shared_ptr<const Engine::AudioClip>> _clips;
    uint64_t _requests[SlotCount] = {};
    // The music switch as last applied, for an ambient source made when there is no music source.
    bool _musicOff = false;
    bool _settingsApplied = false;
};

}  // namespace ZAV::Runtime::Services::Audio
