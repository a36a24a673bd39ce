/*
 * Plays clips by key and keeps the loaded ones in a map. The play calls go through WithClip, which
 * answers from the map or starts a load whose completion stores the clip and then runs the
 * caller's action. Requests for the music, ambient and stoppable sources also take a number from a
 * counter per slot, which decides whether a late load may still act. Start-up preloads clips,
 * waits for the saved records and then applies the music switch, while the effect switch is asked
 * at each play request.
 */
#include "feedback/audio/AudioManager.h"

#include "config/AudioConfigSO.h"
#include "engine/assets/AssetLoader.h"
#include "engine/async/When.h"
#include "engine/audio/AudioSource.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "events/EventBus.h"
#include "feedback/haptics/HapticService.h"
#include "save/records/IMOXAppSettingsData.h"
#include "save/service/ISaveSystemService.h"

#include <vector>

namespace ZAV::Runtime::Services::Audio {

AudioManager* AudioManager::_instance = nullptr;

AudioManager::AudioManager() {
    _instance = this;
}

AudioManager::~AudioManager() {
    // Clears the pointer only if it still names this manager, so the end of an older one does not
    // unregister a newer one.
    if (_instance == this) _instance = nullptr;
}

void AudioManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AudioManager::SetSources(Engine::AudioSource* music, Engine::AudioSource* ambient, Engine::AudioSource* sfx,
                              Engine::AudioSource* stoppableSfx) {
    _musicSource = music;
    _ambientSource = ambient;
    _sfxSource = sfx;
    _stoppableSfxSource = stoppableSfx;
}

void AudioManager::SetServices(std::shared_ptr<SaveSystem::IMOXAppSettingsData> appSettings,
                               std::shared_ptr<Core::AudioConfigSO> audioConfig,
                               std::shared_ptr<SaveSystem::ISaveSystemService> saveSystemService,
                               std::shared_ptr<Core::EventBus> eventBus) {
    _appSettings = std::move(appSettings);
    _audioConfig = std::move(audioConfig);
    _saveSystemService = std::move(saveSystemService);
    _eventBus = std::move(eventBus);
}

void AudioManager::Construct(Engine::Resolver& resolver) {
    SetServices(resolver.TryResolve<SaveSystem::IMOXAppSettingsData>(), resolver.TryResolve<Core::AudioConfigSO>(),
                resolver.TryResolve<SaveSystem::ISaveSystemService>(), resolver.TryResolve<Core::EventBus>());
}

void AudioManager::Start() {
    InitializeAudioSettingsAsync().Forget();
}

Engine::Task<> AudioManager::InitializeAudioSettingsAsync() {
    PreloadConfiguredClips();
    // The local copy keeps the save service alive through the wait even if SetServices replaces
    // the member meanwhile.
    if (auto save = _saveSystemService) {
        co_await Engine::WithCancellation(save->WaitUntilAllDataLoaded(), DestroyCancellationToken());
    }
    if (_appSettings) {
        const bool musicOn = _appSettings->GetMusic();
        _musicOff = !musicOn;
        if (auto* music = _musicSource.Get()) music->SetMute(!musicOn);
        if (auto* ambient = _ambientSource.Get()) ambient->SetMute(!musicOn);
        // A track requested during the wait may already have its clip set, so it is started here
        // once the switch is known.
        if (musicOn) {
            if (auto* music = _musicSource.Get(); music && music->Clip()) music->Play();
            if (auto* ambient = _ambientSource.Get(); ambient && ambient->Clip()) ambient->Play();
        }
    }
    AfterRecordsLoaded();
    _settingsApplied = true;
}

void AudioManager::AfterRecordsLoaded() {
    // The haptics switch has no start-up of its own and wants exactly this moment.
    HapticService::HapticService::LoadStateFromSave(_appSettings.get());
}

void AudioManager::PreloadConfiguredClips() {
    if (!_audioConfig) return;
    // Clips load asynchronously; fetching the configured ones up front keeps the first tap of each
    // button from sounding late.
    const Core::AudioConfigSO& c = *_audioConfig;
    std::vector<std::string> keys = {c.MenuMusic,         c.GameplayMusic,       c.ClickSound,
                                     c.MOXTileClickSound, c.MOXFlyingScoreSound, c.MOXDiceRollSound,
                                     c.MOXBustedSound,    c.MOXScoreCommitSound};
    keys.insert(keys.end(), c.InterfaceSounds.begin(), c.InterfaceSounds.end());
    for (const std::string& key : keys) {
        // The callback is empty because WithClip itself stores the clip. Slot -1 leaves the
        // counters alone, so preloading cannot outdate a real music request.
        if (!key.empty() && !_clips.count(key)) WithClip(key, -1, [](std::shared_ptr<const Engine::AudioClip>) {});
    }
}

bool AudioManager::SoundOn() const {
    // Without a settings record, effects count as switched on.
    return !_appSettings || _appSettings->GetSound();
}

void AudioManager::PlayMusic(const std::string& clip) {
    // An empty key leaves the current music running, unlike PlayAmbient, where it stops the track.
    if (clip.empty() || !_musicSource) return;
    PlayLooping(*_musicSource, clip, MusicSlot);
}

void AudioManager::PlayAmbient(const std::string& clip) {
    EnsureAmbientSource();
    if (!_ambientSource) return;
    if (clip.empty()) {
        // Outdates an ambient load still under way, which would otherwise start its track after
        // this stop.
        ++_requests[AmbientSlot];
        StopAmbient();
        return;
    }
    PlayLooping(*_ambientSource, clip, AmbientSlot);
}

void AudioManager::PlayLooping(Engine::AudioSource& source, const std::string& clip, Slot slot) {
    // Held as a Ref because the source may be gone by the time the clip arrives; the callback
    // checks it before use.
    Engine::Ref<Engine::AudioSource> target(&source);
    WithClip(clip, slot, [target, clip](std::shared_ptr<const Engine::AudioClip> loaded) {
        Engine::AudioSource* s = target.Get();
        if (!s || !loaded) return;
        // Asking again for the track that is already playing changes nothing, so it does not start
        // over. If the same clip is set but stopped, it is played again.
        if (!s->Clip() || s->Clip()->name != clip) {
            s->SetClip(std::move(loaded));
            s->SetLoop(true);
        } else if (s->IsPlaying()) {
            return;
        }
        // A muted source gets its clip but is not started; ToggleMusic(true) starts it later.
        if (!s->Mute()) s->Play();
    });
}

void AudioManager::EnsureAmbientSource() {
    if (_ambientSource) return;
    // The new source copies its settings from the music source, or from the effect source if there
    // is no music source. With neither, no ambient source is made and PlayAmbient does nothing.
    Engine::AudioSource* model = _musicSource ? _musicSource.Get() : _sfxSource.Get();
    if (!model) return;
    auto* ambient = GetGameObject().AddComponent<Engine::AudioSource>();
    ambient->CopySettingsFrom(*model);
    ambient->SetLoop(true);
    // Made later than the start-up and the music toggle, so it must take the music switch from the music
    // source itself; otherwise music switched off would still let ambience through.
    ambient->SetMute(_musicSource ? _musicSource->Mute() : _musicOff);
    _ambientSource = ambient;
}

void AudioManager::StopAmbient() {
    Engine::AudioSource* ambient = _ambientSource.Get();
    if (!ambient) return;
    if (ambient->IsPlaying()) ambient->Stop();
    // The clip must go too: ToggleMusic(true) plays a stopped source that still has one, which
    // would bring the ended track back.
    ambient->SetClip(nullptr);
}

void AudioManager::PlaySFX(const std::string& clip) {
    if (clip.empty() || !_sfxSource) return;
    if (!SoundOn()) return;
    Engine::Ref<Engine::AudioSource> target = _sfxSource;
    // Effects use no slot, so a newer one does not cancel an older one still loading.
    WithClip(clip, -1, [target](std::shared_ptr<const Engine::AudioClip> loaded) {
        if (auto* s = target.Get(); s && loaded) s->PlayOneShot(std::move(loaded));
    });
}

void AudioManager::PlayStoppableSFX(const std::string& clip, bool loop) {
    if (clip.empty() || !_stoppableSfxSource) return;
    if (!SoundOn()) return;
    Engine::Ref<Engine::AudioSource> target = _stoppableSfxSource;
    WithClip(clip, StoppableSlot, [target, loop](std::shared_ptr<const Engine::AudioClip> loaded) {
        Engine::AudioSource* s = target.Get();
        if (!s || !loaded) return;
        s->SetClip(std::move(loaded));
        s->SetLoop(loop);
        s->Play();
    });
}

void AudioManager::StopStoppableSFX() {
    // Also cancels a stoppable effect still loading; stopping the source alone would let it start
    // on arrival.
    ++_requests[StoppableSlot];
    if (auto* s = _stoppableSfxSource.Get(); s && s->IsPlaying()) s->Stop();
}

void AudioManager::ToggleMusic(bool isOn) {
    if (_appSettings) _appSettings->SetMusic(isOn);
    _musicOff = !isOn;
    Engine::AudioSource* music = _musicSource.Get();
    Engine::AudioSource* ambient = _ambientSource.Get();
    if (music) music->SetMute(!isOn);
    if (ambient) ambient->SetMute(!isOn);
    if (!isOn) return;
    // Switching off only mutes, so a track may still be running here. It is then left alone and
    // does not restart.
    if (music && music->Clip() && !music->IsPlaying()) music->Play();
    if (ambient && ambient->Clip() && !ambient->IsPlaying()) ambient->Play();
}

void AudioManager::ToggleSFX(bool isOn) {
    if (_appSettings) _appSettings->SetSound(isOn);
}

void AudioManager::PlayInterfaceSound(int index) {
    if (!_audioConfig || index < 0) return;
    const auto& sounds = _audioConfig->InterfaceSounds;
    // The cast is valid only because negative indices were turned away above.
    if (static_cast<size_t>(index) >= sounds.size()) return;
    PlaySFX(sounds[static_cast<size_t>(index)]);
}

void AudioManager::OnPlacement(bool isSuccesful) {
    if (isSuccesful) PlaySFX(_audioConfig ? _audioConfig->PutSound : std::string());
}

void AudioManager::OnLineCleared(int linesCleared, bool isFullBoardClear, int maxLineLength) {
    (void)maxLineLength;
    if (!_audioConfig) return;
    if (linesCleared <= 0 && !isFullBoardClear) return;
    // A full clear wins over the line count, even at zero lines. Otherwise 1 or 2 lines play
    // BlastLow and 3 or more play BlastMid.
    if (isFullBoardClear) {
        PlaySFX(_audioConfig->BlastFull);
    } else {
        PlaySFX(linesCleared <= 2 ? _audioConfig->BlastLow : _audioConfig->BlastMid);
    }
}

void AudioManager::WithClip(const std::string& key, int slot, ClipCallback action) {
    uint64_t request = 0;
    // Counted even when the clip is already loaded. If track A takes number 1 and is still loading
    // when B takes number 2, A's arrival finds 2 in the slot and does not play.
    if (slot >= 0) request = ++_requests[slot];
    if (auto found = _clips.find(key); found != _clips.end()) {
        action(found->second);
        return;
    }
    auto done = [this, self = Engine::Ref<AudioManager>(this), key, slot, request,
                 action = std::move(action)](std::shared_ptr<const Engine::AudioClip> clip) {
        // The load can finish after the manager is destroyed, so this test must come before any
        // member is touched.
        if (!self) return;
        // Stored before the number is compared, so an outdated load still fills the map. A failed
        // load stores nothing, and the next request for that key tries again.
        if (clip) _clips[key] = clip;
        if (slot >= 0 && _requests[slot] != request) return;
        action(std::move(clip));
    };
    if (_clipLoader) {
        _clipLoader(key, std::move(done));
    } else {
        DefaultLoad(key, std::move(done));
    }
}

void AudioManager::DefaultLoad(const std::string& key, ClipCallback done) {
    Engine::AssetLoader* loader = Engine::AssetLoader::Current();
    // Answers with null rather than dropping the callback, the same result as a failed load.
    if (!loader) {
        done(nullptr);
        return;
    }
    auto handle = loader->LoadAssetAsync<Engine::AudioClip>(key);
    handle.OnCompleted([done = std::move(done)](Engine::AssetHandle<Engine::AudioClip> h) {
        done(h.Status() == Engine::AsyncOperationStatus::Succeeded ? h.Result() : nullptr);
    });
}

}  // namespace ZAV::Runtime::Services::Audio
