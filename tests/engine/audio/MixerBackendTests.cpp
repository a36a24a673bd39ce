// The SDL_mixer backend on SDL's dummy audio driver: the device consumes sound in real time without
// hardware, so these tests wait on the wall clock.

#include "engine/audio/AudioHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using Engine::AudioSource;
using Engine::GameObject;
using Engine::MixerAudioBackend;

namespace {

// Polls every 5 ms and returns as soon as the condition holds, so a generous bound costs time only
// when the test is failing. The last look after the deadline catches a condition that came true
// during the final sleep, and gives one check even when the bound is zero.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Sleeps the full time, for checks that something is still so; WaitFor would return at its first
// look.
void Hold(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class MixerBackendTest : public ::testing::Test {
protected:
    // Auto has to choose the SDL_mixer backend here. With any other the cast below throws
    // std::bad_cast and the test fails before its body runs.
    AudioTest::Host host{Engine::AudioKind::Auto};
    MixerAudioBackend& backend = dynamic_cast<MixerAudioBackend&>(host.Audio().Backend());
    AudioSource* source = GameObject::Create("Sfx")->AddComponent<AudioSource>();
};

TEST_F(MixerBackendTest, PlaysAClipToItsEndAndStopsOnRequest) {
    auto clip = AudioTest::SineClip("audio/blip", 0.05);
    source->SetClip(clip);
    EXPECT_FALSE(backend.IsOpen()) << "the device opens at the first play, not before";
    source->Play();
    EXPECT_TRUE(backend.IsOpen());
    EXPECT_TRUE(source->IsPlaying());
    // The clip lasts 0.05 s; the 2 s leave room for a busy machine.
    EXPECT_TRUE(WaitFor([&] { return !source->IsPlaying(); }, 2.0));

    // Five seconds long, so that silence right after Stop cannot be the clip's natural end.
    source->SetClip(AudioTest::SineClip("audio/long", 5.0));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(MixerBackendTest, LoopingClipsAndStreamsKeepPlayingUntilStopped) {
    auto clip = AudioTest::SineClip("audio/loop", 0.05);
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();

    AudioSource* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->SetClip(clip);
    music->SetLoop(true);
    // The same clip is now played both ways, streamed here and unstreamed above.
    music->SetStreamed(true);
    music->Play();
    // Six times the clip's length, so a voice that did not loop would have ended by now.
    Hold(0.3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    source->Stop();
    music->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());

    // A streamed clip that does not loop ends like any other.
    music->SetLoop(false);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !music->IsPlaying(); }, 2.0));
}

TEST_F(MixerBackendTest, OneShotsOverlapAndPitchedCopiesAreDecodedOnce) {
    auto clip = AudioTest::SineClip("audio/shot", 1.0);
    source->PlayOneShot(clip);
    source->SetPitch(1.5f);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    // Three shots but two chunks: one at normal pitch, and one at 1.5 that the last two shots
    // share.
    EXPECT_EQ(backend.CachedChunkCount(), 2u);
    // A channel taken by a later voice does not make an earlier voice look alive.
    source->Stop();
    source->SetClip(clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Quits while the voice still sounds: one second of clip at 1.5 times the speed lasts about
    // 0.67 s.
    host.app->Shutdown();
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(MixerBackendTest, MissingAndUnreadableClipsAreSilentWithAWarning) {
    Engine::LogCapture log;
    source->Play();
    source->SetClip(AudioTest::GarbageClip("audio/broken"));
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // The same unreadable bytes again, this time as a stream, which must be refused just as
    // quietly.
    source->SetStreamed(true);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "'Sfx' has no clip"));
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "cannot play 'audio/broken'"));
}

TEST(MixerBackendNoDevice, WithoutADeviceEveryPlayIsSilentAndNothingBreaks) {
    {
        Engine::LogCapture log;
        AudioTest::Host host{Engine::AudioKind::Auto};
        // After the application has set up SDL (which picks the dummy driver), before the device opens.
        const char* before = std::getenv("SDL_AUDIODRIVER");
        // Copied at once, because setenv may overwrite or free the storage that getenv points to.
        std::string saved = before ? before : "";
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        AudioSource* source = GameObject::Create("Music")->AddComponent<AudioSource>();
        source->SetClip(AudioTest::SineClip("audio/music", 0.5));
        source->SetLoop(true);
        source->Play();
        source->Play();
        source->SetMute(true);
        EXPECT_FALSE(source->IsPlaying());
        // Two plays and a mute make one warning: the device that would not open is reported once,
        // not at each play.
        EXPECT_EQ(log.Count(Engine::LogKind::Warning), 1u);
        EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "no audio device"));
        // The environment belongs to the whole process, so it is put back for the tests that
        // follow.
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        // Shutting down must also work when the device was never opened.
        host.app->Shutdown();
    }
}

}  // namespace
