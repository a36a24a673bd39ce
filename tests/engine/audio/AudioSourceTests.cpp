/*
 * Checks how audio sources turn settings and calls into voices, on the null backend, which records
 * each play and can be asked for a voice's gain and the number of voices playing. Time moves by
 * stepping the host's app, so a clip's end is reached without listening to it. The tests set a
 * source's own view, such as IsPlaying, against what the backend holds.
 */
#include "engine/audio/AudioHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

using Engine::AudioSource;
using Engine::GameObject;
using Engine::NullAudioBackend;

namespace {

class NullAudioTest : public ::testing::Test {
protected:
    AudioTest::Host host{Engine::AudioKind::Null};
    // Members are initialised in order, so the host must stay above this line. A cast to a
    // reference throws std::bad_cast on any other backend, which fails the test before its body
    // runs.
    NullAudioBackend& backend = dynamic_cast<NullAudioBackend&>(host.Audio().Backend());
    std::shared_ptr<const Engine::AudioClip> shortClip = AudioTest::SineClip("audio/short", 0.5);

    // The game object's name is what play records and warnings show for the source.
    AudioSource* MakeSource(const std::string& name) { return GameObject::Create(name)->AddComponent<AudioSource>(); }
};

TEST_F(NullAudioTest, RecordsEachPlayWithClipSourceLoopMuteAndTime) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(shortClip);
    music->SetLoop(true);
    music->SetMute(true);
    // Moves the clock off zero, so that a record left at zero could not pass for the start time.
    host.app->StepSeconds(0.25);
    double started = host.app->GetTime().UnscaledTime();
    music->Play();

    AudioSource* sfx = MakeSource("Sfx");
    sfx->PlayOneShot(shortClip, 0.5f);

    ASSERT_EQ(backend.Plays().size(), 2u);
    const Engine::PlayRecord& first = backend.Plays()[0];
    EXPECT_EQ(first.clip, "audio/short");
    EXPECT_EQ(first.source, "Music");
    EXPECT_TRUE(first.loop);
    EXPECT_TRUE(first.mutedAtStart);
    EXPECT_FALSE(first.oneShot);
    EXPECT_DOUBLE_EQ(first.time, started);
    EXPECT_GT(started, 0.0);
    const Engine::PlayRecord& second = backend.Plays()[1];
    EXPECT_EQ(second.source, "Sfx");
    EXPECT_FALSE(second.loop);
    EXPECT_FALSE(second.mutedAtStart);
    EXPECT_TRUE(second.oneShot);
    EXPECT_FLOAT_EQ(second.gain, 0.5f);
    EXPECT_TRUE(backend.IsOpen());
}

TEST_F(NullAudioTest, AClipEndsAfterItsLengthUnlessItLoopsAndStopEndsIt) {
    AudioSource* once = MakeSource("Once");
    once->SetClip(shortClip);
    AudioSource* looping = MakeSource("Loop");
    looping->SetClip(shortClip);
    looping->SetLoop(true);
    once->Play();
    looping->Play();
    EXPECT_TRUE(once->IsPlaying());
    // The half-second clip still sounds at 0.4 s and is over at 0.6 s.
    host.app->StepSeconds(0.4);
    EXPECT_TRUE(once->IsPlaying());
    host.app->StepSeconds(0.2);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    // Four more lengths of the clip, which looping alone can outlast.
    host.app->StepSeconds(2.0);
    EXPECT_TRUE(looping->IsPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());
    EXPECT_EQ(backend.PlayingCount(), 0u);

    // Twice the speed: half the length.
    once->SetPitch(2.f);
    once->Play();
    // At double speed the clip lasts 0.25 s, so 0.3 s is past its end.
    host.app->StepSeconds(0.3);
    EXPECT_FALSE(once->IsPlaying());
}

TEST_F(NullAudioTest, PlayRestartsTheOwnClipButOneShotsOverlapAndDoNotCountAsPlaying) {
    AudioSource* source = MakeSource("Sfx");
    source->SetClip(shortClip);
    source->Play();
    source->Play();
    // The second Play replaced the first voice instead of adding one.
    EXPECT_EQ(backend.PlayingCount(), 1u);
    source->Stop();
    source->PlayOneShot(shortClip);
    source->PlayOneShot(shortClip);
    EXPECT_EQ(backend.PlayingCount(), 2u);
    // The backend holds two voices, but IsPlaying speaks for the source's own clip and leaves
    // one-shots out.
    EXPECT_FALSE(source->IsPlaying());
    // Stop ends the one-shots too, although IsPlaying was already false.
    source->Stop();
    EXPECT_EQ(backend.PlayingCount(), 0u);
}

TEST_F(NullAudioTest, MuteVolumeAndGroupReachWhatIsAlreadyPlaying) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(shortClip);
    music->SetLoop(true);
    music->SetOutputGroup("Music");
    music->SetVolume(0.8f);
    music->Play();
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetOutputGroup("Effects");
    sfx->PlayOneShot(shortClip, 0.5f);
    // Records stand in the order of the plays: the music first, then the shot.
    Engine::VoiceId musicVoice = backend.Plays()[0].voice, shotVoice = backend.Plays()[1].voice;

    host.Audio().SetGroupVolume("Music", 0.5f);
    // Volume 0.8 times group 0.5 gives 0.4. The shot belongs to another group and keeps its 0.5.
    EXPECT_FLOAT_EQ(backend.Gain(musicVoice), 0.4f);
    EXPECT_FLOAT_EQ(backend.Gain(shotVoice), 0.5f);
    host.Audio().SetGroupVolume("Effects", 0.5f);
    // The shot's own scale of 0.5 times the group's 0.5.
    EXPECT_FLOAT_EQ(backend.Gain(shotVoice), 0.25f);

    // A muted source keeps playing silently.
    music->SetMute(true);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(backend.Gain(musicVoice), 0.f);
    music->SetMute(false);
    EXPECT_FLOAT_EQ(backend.Gain(musicVoice), 0.4f);
    music->SetVolume(2.f);
    // A volume of 2 is held to 1, so the group's 0.5 is all that remains; unclamped it would be
    // 1.0.
    EXPECT_FLOAT_EQ(backend.Gain(musicVoice), 0.5f);
}

TEST_F(NullAudioTest, ASourceMadeFromATemplateTakesItsMixingButNotItsClipLoopOrMute) {
    AudioSource* templateSource = MakeSource("Music");
    // Clip, loop and mute are set here so that their absence on the copy proves they were left
    // out.
    templateSource->SetClip(shortClip);
    templateSource->SetLoop(true);
    templateSource->SetMute(true);
    templateSource->SetOutputGroup("Music");
    templateSource->SetVolume(0.6f);
    templateSource->SetPitch(1.5f);
    templateSource->SetSpatialBlend(0.25f);
    templateSource->SetStreamed(true);

    AudioSource* made = MakeSource("Ambient");
    made->CopySettingsFrom(*templateSource);
    EXPECT_EQ(made->OutputGroup(), "Music");
    EXPECT_FLOAT_EQ(made->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(made->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(made->SpatialBlend(), 0.25f);
    EXPECT_TRUE(made->Streamed());
    EXPECT_EQ(made->Clip(), nullptr);
    EXPECT_FALSE(made->Loop());
    EXPECT_FALSE(made->Mute());
    EXPECT_FALSE(made->IsPlaying());
}

TEST_F(NullAudioTest, MissingOrUnreadableClipsAreAWarningAndSilence) {
    Engine::LogCapture log;
    AudioSource* source = MakeSource("Sfx");
    source->Play();
    source->Play();
    source->PlayOneShot(nullptr);
    // Three attempts without a clip, the null one-shot among them, make one warning, so repeated
    // plays do not flood the log.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 1u);
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "'Sfx' has no clip"));

    source->SetClip(AudioTest::GarbageClip("audio/broken"));
    source->Play();
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "cannot play 'audio/broken'"));
    EXPECT_FALSE(source->IsPlaying());
    // A refused play leaves no record, so a test may take a record as proof that the clip was
    // accepted.
    EXPECT_TRUE(backend.Plays().empty());
}

TEST_F(NullAudioTest, DisablingOrDestroyingASourceStopsItsSoundAndQuitClosesTheDevice) {
    AudioSource* source = MakeSource("Music");
    source->SetClip(shortClip);
    source->SetLoop(true);
    source->Play();
    // Two voices of different kinds, the looping clip and a one-shot; disabling must end both.
    source->PlayOneShot(shortClip);
    source->SetEnabled(false);
    EXPECT_EQ(backend.PlayingCount(), 0u);

    source->SetEnabled(true);
    source->Play();
    GameObject::DestroyImmediate(&source->GetGameObject());
    EXPECT_EQ(backend.PlayingCount(), 0u);

    AudioSource* other = MakeSource("Other");
    other->SetClip(shortClip);
    other->SetLoop(true);
    other->Play();
    // Shutdown closes the device, but the application object lives on in the host, so the backend
    // can still be asked afterwards.
    host.app->Shutdown();
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_FALSE(other->IsPlaying());
    // Nothing reopens the device once the game is quitting.
    other->Play();
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_FALSE(other->IsPlaying());
}

}  // namespace
