#pragma once
// What an audio source needs of the sound device: start a clip as a voice, change its gain, stop it and
// ask whether it still sounds. Main thread only. A backend that cannot play (no device, an undecodable
// clip, no free channel) logs a warning and hands out voice 0, which is silent and never playing.

#include "engine/assets/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

using VoiceId = uint64_t;

struct VoiceSettings {
    // The playing object's name, kept by the recording backend.
    std::string source;
    bool loop = false;
    bool muted = false;
    // The gain actually applied: the source's volume times its mixer group's, 0 when muted.
    float gain = 1.f;
    float pitch = 1.f;
    // Decode while playing (music) rather than decoding the whole clip first.
    bool stream = false;
    // A fire-and-forget voice next to the source's own clip.
    bool oneShot = false;
};

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual const char* Name() const = 0;
    // Opens the device. False (after a warning) when there is none; every play is then silent.
    virtual bool Open() = 0;
    // Stops everything and lets the device go. Open may be called again afterwards.
    virtual void Close() = 0;
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
};

}  // namespace Engine
