/*
 * Builds what the audio tests run on: a complete WAV file assembled in memory, a clip of bytes
 * that are no WAV at all, and an application on a chosen backend. The scene manager is made from
 * the application, so it is created after it and released before it.
 */
#pragma once
// A headless application (with a scene manager) whose audio runs on the chosen backend, and WAV clips
// made on the spot.

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/scene/SceneManager.h"
#include "support/TestApp.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace AudioTest {

// A 16-bit mono 44.1 kHz sine of `seconds`.
inline std::shared_ptr<const Engine::AudioClip> SineClip(const std::string& name, double seconds) {
    const uint32_t rate = 44100;
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
    std::vector<uint8_t> b;
    // Low byte first, as RIFF requires, whatever the machine's byte order: 44100 is 0xAC44 and
    // gives 44 AC 00 00.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (char c : std::string("RIFF")) b.push_back(static_cast<uint8_t>(c));
    // The size of all that follows this field: 36 header bytes and two bytes a frame. Half a
    // second is 22050 frames, so 44136.
    u32(36 + frames * 2);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    // The format chunk: its length, PCM, one channel, rate, bytes per second, bytes per frame,
    // bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // The peak of 8000 is about a quarter of full scale.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate))));
    }
    return std::make_shared<Engine::AudioClip>(Engine::AudioClip{name, std::move(b)});
}

inline std::shared_ptr<const Engine::AudioClip> GarbageClip(const std::string& name) {
    return std::make_shared<Engine::AudioClip>(Engine::AudioClip{name, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'}});
}

class Host {
public:
    explicit Host(Engine::AudioKind audio) {
        auto options = TestSupport::HeadlessOptions();
        options.audio = audio;
        app = std::make_unique<TestSupport::TestApp>(options);
        scenes = std::make_unique<Engine::SceneManager>(*app);
    }
    ~Host() {
        scenes.reset();
        app.reset();
    }
    Engine::AudioSystem& Audio() { return app->GetAudio(); }

    std::unique_ptr<TestSupport::TestApp> app;
    std::unique_ptr<Engine::SceneManager> scenes;
};

}  // namespace AudioTest
