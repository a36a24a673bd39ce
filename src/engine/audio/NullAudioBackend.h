#pragma once
// A backend without a device for tests: it keeps a record of every play and of every voice's gain, and
// lets time decide when a clip has finished, so that is-playing behaves as on the device. A clip that is
// not a readable WAV file fails here as it does on the device.

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <map>
#include <vector>

namespace Engine {

struct PlayRecord {
    VoiceId voice = 0;
    std::string clip;
    std::string source;
    bool loop = false;
    bool mutedAtStart = false;
    bool oneShot = false;
    bool stream = false;
    float gain = 1.f;
    float pitch = 1.f;
    // The clock's reading when the play started.
    double time = 0.0;
};

class NullAudioBackend final : public IAudioBackend {
public:
    // `clock` gives seconds (the application's unscaled time); null: time stands still at 0.
    explicit NullAudioBackend(std::function<double()> clock = {});

    const char* Name() const override { return "null"; }
    bool Open() override;
    void Close() override;
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGain(VoiceId voice, float gain) override;

    bool IsOpen() const { return _open; }
    const std::vector<PlayRecord>& Plays() const { return _plays; }
    // The voice's current gain (0 when muted), or a negative number for a voice that is not playing.
    float Gain(VoiceId voice) const;
    size_t PlayingCount() const;
    void ClearRecord() { _plays.clear(); }

private:
    struct Voice {
        double start = 0.0;
        double length = 0.0;
        bool loop = false;
        float gain = 1.f;
    };
    double Now() const { return _clock ? _clock() : 0.0; }

    std::function<double()> _clock;
    bool _open = false;
    VoiceId _next = 1;
    std::vector<PlayRecord> _plays;
    std::map<VoiceId, Voice> _voices;
    std::map<const AudioClip*, std::pair<std::weak_ptr<const AudioClip>, double>> _lengths;
};

}  // namespace Engine
