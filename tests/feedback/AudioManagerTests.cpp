// The audio manager under the saved switches, on the recording audio backend: what starts, what stays
// silent, and the sources it makes on demand.

#include "config/AudioConfigSO.h"
#include "engine/audio/AudioHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "feedback/audio/AudioManager.h"
#include "feedback/audio/AudioManagerTemplate.h"
#include "feedback/audio/SoundOnButtonClick.h"
#include "feedback/haptics/HapticService.h"
#include "support/FakeSaveSystem.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using ZAV::Runtime::Services::Audio::AudioManager;

// The clip is named after its key, which lets the tests compare clip names and play records with
// the keys they asked for.
std::shared_ptr<const AudioClip> Clip(const std::string& key) {
    return AudioTest::SineClip(key, 0.05);
}

// Sets up a manager with real audio sources on the null backend. A test calls Make, then usually
// Load with the saved switches, acts on the manager and reads what started through Played.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        config = std::make_shared<ZAV::Runtime::Core::AudioConfigSO>();
        // The order matters: the tests play these by index, with the avatar sound at 0 and the
        // button sound at 1, which is also the one a button click uses.
        config->InterfaceSounds = {"audio/sfx_ui_avatar", "audio/sfx_ui_button", "audio/sfx_ui_shop"};
        config->BlastLow = "audio/blast_low";
        config->BlastMid = "audio/blast_mid";
        config->BlastFull = "audio/blast_full";
        config->PutSound = "audio/put";
    }
    ~AudioManagerTest() override {
        // The scenes go first, while the save system and the configuration the manager was given
        // are still members. The haptics switch is static and outlives the fixture, so it is set
        // back to on for the tests that follow.
        host.DestroyScenes();
        ZAV::Runtime::Services::HapticService::HapticService::SetHapticsEnabled(true);
    }
    static ApplicationOptions Options() {
        auto options = TestSupport::HeadlessOptions();
        // Plays casts the backend to NullAudioBackend by reference, which throws std::bad_cast
        // with another kind of backend.
        options.audio = AudioKind::Null;
        return options;
    }

    // A manager as the template makes it, with the fake save service; `ambient` adds an authored ambient
    // source.
    AudioManager* Make(bool withSettings = true) {
        auto* object = GameObject::Create("AudioManager");
        manager = object->AddComponent<AudioManager>();
        music = object->AddComponent<AudioSource>();
        music->SetOutputGroup("Music");
        // Volume and pitch are deliberately distinctive, so that the ambient test can tell values
        // copied from this source from a new source's own.
        music->SetVolume(0.4f);
        music->SetPitch(1.25f);
        sfx = object->AddComponent<AudioSource>();
        stoppable = object->AddComponent<AudioSource>();
        // The null is the ambient source; the manager has to make that one itself when it is first
        // needed.
        manager->SetSources(music, nullptr, sfx, stoppable);
        // Without settings only the first argument is null: the manager still gets the
        // configuration and the save service.
        manager->SetServices(withSettings ? save->settings : nullptr, config, save);
        // Answers inside the request, so a play is on record as soon as the manager's call
        // returns. A test that needs slow loading replaces this loader.
        manager->SetClipLoader([](const std::string& key, AudioManager::ClipCallback done) { done(Clip(key)); });
        return manager;
    }
    void Frames(int n = 2) { host.Step(n); }
    // Starts the manager and loads the records with these switches.
    void Load(bool sound, bool music_, bool haptic = true) {
        // One frame lets the manager start while the records are still unloaded; the two after
        // FinishLoad let it apply the switches.
        Frames(1);
        save->FinishLoad(sound, music_, haptic);
        Frames(2);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // would still run on.
        ASSERT_TRUE(manager->SettingsApplied());
    }
    const std::vector<PlayRecord>& Plays() {
        return dynamic_cast<NullAudioBackend&>(host.App().GetAudio().Backend()).Plays();
    }
    std::vector<std::string> Played(bool audibleOnly = true) {
        std::vector<std::string> keys;
        for (const auto& p : Plays()) {
            // Records that were muted when they started are skipped by default. Played(false)
            // keeps them, so an empty result there means that nothing was started at all, not even
            // silently.
            if (!audibleOnly || !p.mutedAtStart) keys.push_back(p.clip);
        }
        return keys;
    }

    std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> config;
    std::shared_ptr<TestSupport::FakeSaveSystem> save = std::make_shared<TestSupport::FakeSaveSystem>();
    AudioManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;
    AudioSource* stoppable = nullptr;
    // Declared last, so it is built once the save system exists and is destroyed before it.
    TestSupport::SceneHost host{Options()};
};

TEST_F(AudioManagerTest, MusicSavedOffStaysSilentUntilToggledOn) {
    Make();
    Load(true, false);
    EXPECT_TRUE(music->Mute());

    manager->PlayMusic("audio/music_menu");
    // The clip is assigned and set to loop even with music off; only the start is held back, which
    // is why the toggle below can start it without a new request.
    ASSERT_TRUE(music->Clip());
    EXPECT_EQ(music->Clip()->name, "audio/music_menu");
    EXPECT_TRUE(music->Loop());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(Played(false).empty());

    manager->ToggleMusic(true);
    EXPECT_FALSE(music->Mute());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/music_menu"});
    EXPECT_TRUE(save->settings->GetMusic()) << "the switch is stored";
}

TEST_F(AudioManagerTest, StartUpStartsMusicSetBeforeTheRecordsLoadedAndReadsMusicOnlyOnce) {
    Make();
    // Does the steps of Load by hand, because the music request has to come between the first
    // frame and the loading of the records.
    Frames(1);
    manager->PlayMusic("audio/music_menu");
    save->FinishLoad(true, true, true);
    Frames(2);
    // Once before loading, once more from the beginning when the switch reads on.
    EXPECT_EQ(Played(), (std::vector<std::string>{"audio/music_menu", "audio/music_menu"}));

    // Writing the record behind the manager's back changes nothing: only the toggle mutes.
    save->settings->SetMusic(false);
    manager->PlayMusic("audio/music_gameplay");
    EXPECT_FALSE(music->Mute());
    EXPECT_EQ(Played().back(), "audio/music_gameplay");
}

TEST_F(AudioManagerTest, SameMusicClipPlayingIsLeftAloneAndStoppedIsStartedAgain) {
    Make();
    Load(true, true);
    manager->PlayMusic("audio/music_menu");
    manager->PlayMusic("audio/music_menu");
    // The second request for the clip already playing adds no record, so the music is not
    // restarted from its beginning.
    EXPECT_EQ(Played().size(), 1u);
    music->Stop();
    manager->PlayMusic("audio/music_menu");
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, SoundSwitchIsReadAtEveryEffect) {
    Make();
    Load(true, true);
    manager->ToggleSFX(false);
    EXPECT_FALSE(save->settings->GetSound());
    manager->PlaySFX("audio/sfx_click");
    EXPECT_TRUE(Played().empty());

    manager->ToggleSFX(true);
    manager->PlaySFX("audio/sfx_click");
    manager->PlaySFX("audio/sfx_click");
    // Asking again for the same effect adds a second record, where a repeated music request would
    // be ignored.
    ASSERT_EQ(Played().size(), 2u) << "one-shots overlap";
    EXPECT_TRUE(Plays()[0].oneShot);

    // Written straight to the record, not through ToggleSFX, and still obeyed: the next calls
    // leave the count at 2. Stoppable effects follow the same switch.
    save->settings->SetSound(false);
    manager->PlaySFX("audio/sfx_click");
    manager->PlayStoppableSFX("audio/sfx_coin");
    manager->PlaySFX("");
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(AudioManagerTest, EffectsBeforeTheRecordsLoadAreDroppedWithTheRecordsComplaint) {
    Make();
    // Captures from here on, so the message found below comes from the effect request and not from
    // making the manager.
    LogCapture log;
    // Load was not called, so the sound switch cannot be read yet. The read logs the error and
    // counts as off, and the effect is dropped rather than queued.
    manager->PlaySFX("audio/sfx_click");
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(log.Contains(LogKind::Error, "Sound is not loaded yet! Returning default value."));
}

TEST_F(AudioManagerTest, WithoutSettingsEverythingPlaysAndNothingIsMuted) {
    Make(false);
    Frames(1);
    // Both switches are saved as off, so the two sounds below can only play because the manager
    // has no settings to ask.
    save->FinishLoad(false, false, true);
    Frames(2);
    manager->PlayMusic("audio/music_menu");
    manager->PlaySFX("audio/sfx_click");
    EXPECT_FALSE(music->Mute());
    EXPECT_EQ(Played(), (std::vector<std::string>{"audio/music_menu", "audio/sfx_click"}));
}

TEST_F(AudioManagerTest, InterfaceSoundsAreBoundsChecked) {
    Make();
    Load(true, true);
    struct Case {
        int index;
        std::vector<std::string> played;
    };
    for (const Case& c :
         {Case{-1, {}}, Case{3, {}}, Case{1, {"audio/sfx_ui_button"}}, Case{0, {"audio/sfx_ui_avatar"}}}) {
        // Remembers how many records exist, so that only those added by this call are compared
        // with the expected list.
        size_t before = Played().size();
        manager->PlayInterfaceSound(c.index);
        std::vector<std::string> all = Played();
        std::vector<std::string> now(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(now, c.played) << "index " << c.index;
    }
    // The index is valid and sound is on, so the missing configuration alone keeps it silent. The
    // count of 2 comes from indexes 1 and 0 in the loop.
    manager->SetServices(save->settings, nullptr, save);
    manager->PlayInterfaceSound(1);
    EXPECT_EQ(Played().size(), 2u) << "no configuration, no sound";
}

TEST_F(AudioManagerTest, LineClearHelpersPickTheirBlast) {
    Make();
    Load(true, true);
    struct Case {
        int lines;
        bool full;
        std::string played;
    };
    // A full clear wins over the line count, even at 0 lines. Otherwise 1 and 2 lines give the low
    // blast, 3 gives the middle one, and 0 plays nothing.
    for (const Case& c : {Case{0, false, ""}, Case{2, false, "audio/blast_low"}, Case{1, false, "audio/blast_low"},
                          Case{3, false, "audio/blast_mid"}, Case{0, true, "audio/blast_full"}}) {
        size_t before = Played().size();
        manager->OnLineCleared(c.lines, c.full, 5);
        if (c.played.empty()) {
            EXPECT_EQ(Played().size(), before) << c.lines;
        } else {
            ASSERT_EQ(Played().size(), before + 1) << c.lines;
            EXPECT_EQ(Played().back(), c.played) << c.lines;
        }
    }
    manager->OnPlacement(false);
    manager->OnPlacement(true);
    EXPECT_EQ(Played().back(), "audio/put");
}

TEST_F(AudioManagerTest, AmbientIsMadeOnDemandFromTheMusicSource) {
    Make();
    Load(true, true);
    // Even an empty key makes the source, but without a clip and without starting it.
    manager->PlayAmbient("");
    AudioSource* ambient = manager->AmbientSource();
    ASSERT_NE(ambient, nullptr);
    EXPECT_NE(ambient, music);
    // Output group, volume and pitch come from the music source, so ambient sound is mixed like
    // the music.
    EXPECT_EQ(ambient->OutputGroup(), "Music");
    EXPECT_FLOAT_EQ(ambient->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(ambient->Pitch(), 1.25f);
    EXPECT_TRUE(ambient->Loop());
    EXPECT_FALSE(ambient->Clip());
    EXPECT_FALSE(ambient->IsPlaying());

    manager->PlayAmbient("audio/ambient_room");
    EXPECT_TRUE(ambient->IsPlaying());
    // An empty key stops the ambient sound and releases its clip, while the source itself stays
    // and can be used again.
    manager->PlayAmbient("");
    EXPECT_FALSE(ambient->IsPlaying());
    EXPECT_FALSE(ambient->Clip());
}

TEST_F(AudioManagerTest, AmbientMadeOnDemandWhileMusicIsOffStaysSilent) {
    Make();
    Load(true, false);
    manager->PlayAmbient("audio/ambient_room");
    ASSERT_NE(manager->AmbientSource(), nullptr);
    // The new source takes over the muted state as well; otherwise ambient sound would be heard
    // with music switched off.
    EXPECT_TRUE(manager->AmbientSource()->Mute());
    EXPECT_TRUE(Played(false).empty());

    manager->ToggleMusic(true);
    // No music clip was ever set, so the toggle starts only the ambient source.
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/ambient_room"});
}

TEST_F(AudioManagerTest, StoppableEffectIsReplacedAndStopped) {
    Make();
    Load(true, true);
    manager->PlayStoppableSFX("audio/sfx_coin", true);
    // Both requests share one source. The second takes over the clip and also clears the loop flag
    // that the first had set, since looping is given anew with each request.
    manager->PlayStoppableSFX("audio/sfx_win");
    EXPECT_EQ(stoppable->Clip()->name, "audio/sfx_win");
    EXPECT_FALSE(stoppable->Loop());
    EXPECT_TRUE(stoppable->IsPlaying());
    manager->StopStoppableSFX();
    EXPECT_FALSE(stoppable->IsPlaying());
}

TEST_F(AudioManagerTest, ALaterRequestWinsOverAClipStillLoading) {
    Make();
    // Holds each request with its callback, so the test decides when and in which order clips
    // arrive. The loader refers to this local, so no clip may be requested after the test body
    // ends.
    std::vector<std::pair<std::string, AudioManager::ClipCallback>> pending;
    // Replaced before Load, because the manager fetches the interface sounds while it starts and
    // those three requests should land in pending too.
    manager->SetClipLoader(
        [&pending](const std::string& key, AudioManager::ClipCallback done) { pending.emplace_back(key, done); });
    Load(true, true);
    // The configured clips are fetched up front, so a first tap does not sound late.
    ASSERT_EQ(pending.size(), config->InterfaceSounds.size());
    EXPECT_EQ(pending[1].first, "audio/sfx_ui_button");
    pending.clear();
    manager->PlayMusic("audio/music_menu");
    manager->PlayMusic("audio/music_gameplay");
    ASSERT_EQ(pending.size(), 2u);
    // The newer clip arrives first and starts playing. The older one then comes late and must
    // neither replace it nor start, or the music would fall back to an outdated choice.
    pending[1].second(Clip(pending[1].first));
    pending[0].second(Clip(pending[0].first));
    EXPECT_EQ(music->Clip()->name, "audio/music_gameplay");
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/music_gameplay"});
}

TEST_F(AudioManagerTest, ButtonHookPlaysTheButtonSoundOfTheManagerInExistence) {
    Make();
    Load(true, true);
    auto* object = GameObject::Create("Button");
    auto* button = object->AddComponent<Button>();
    // Added after the button, and the click follows without a frame in between, so the hook has to
    // be connected as soon as the component is added.
    object->AddComponent<ZAV::Runtime::Services::Audio::Utils::SoundOnButtonClick>();
    button->OnClick().Invoke();
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/sfx_ui_button"});

    // Destroyed at once rather than at the end of the frame, so Instance is already null on the
    // next line. A click then finds no manager and adds no record.
    GameObject::DestroyImmediate(&manager->GetGameObject());
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    button->OnClick().Invoke();
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(AudioManagerTest, TemplateMakesAKeptManagerWithItsSources) {
    auto made = ZAV::Runtime::Services::Audio::InstantiateAudioManager(
        ZAV::Runtime::Services::Audio::AudioManagerTemplate().get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject().Name(), "AudioManager");
    EXPECT_EQ(AudioManager::Instance(), made);
    EXPECT_NE(made->MusicSource(), nullptr);
    EXPECT_NE(made->SfxSource(), nullptr);
    EXPECT_NE(made->StoppableSfxSource(), nullptr);
    // The template leaves the ambient source out, so it stays null until PlayAmbient first needs
    // it.
    EXPECT_EQ(made->AmbientSource(), nullptr);

    // Starts capturing only after the successful creation, so the single error counted belongs to
    // the null template, which yields a null manager.
    LogCapture log;
    EXPECT_EQ(ZAV::Runtime::Services::Audio::InstantiateAudioManager(nullptr), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error), 1u);
}

}  // namespace
