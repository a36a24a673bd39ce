#pragma once
// A component that plays clips: its own clip (looping or not, restarted by Play) and any number of
// overlapping one-shots. Volume, mute and the mixer group apply at once to what is already playing;
// a muted source keeps playing silently, so unmuting resumes where the sound has got to. Disabling or
// destroying the component stops its sound. Main thread only.
//
// Playing with no clip, with no audio system or no device is a warning (once per source) and silence.

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Does not stop what plays: like a tape swapped on a running machine, the change counts at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    // [0, 1].
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // Playback speed (and so pitch), [0.05, 4]; read when a clip starts. Streamed clips play at 1.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    // Kept for templates that author it; the mixer is two-dimensional and does not pan by it.
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    // The mixer group (named volume bus) the source sends to; empty: none.
    const std::string& OutputGroup() const { return _outputGroup; }
    void SetOutputGroup(std::string group);
    // Long clips (music, ambience): decoded while playing instead of up front.
    bool Streamed() const { return _streamed; }
    void SetStreamed(bool streamed) { _streamed = streamed; }

    // The mixer group, volume, pitch, spatial blend and streaming of `other`; not its clip, loop or mute.
    void CopySettingsFrom(const AudioSource& other);

    // Starts the clip from its beginning (replacing the clip playing on this source, not the one-shots).
    void Play();
    // Plays `clip` once at volume times `volumeScale`, overlapping whatever else plays.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f);
    // Stops the clip and the one-shots.
    void Stop();
    // Whether the source's own clip sounds (one-shots do not count); true while muted.
    bool IsPlaying() const;

    void OnDisable() override { Stop(); }

    // For the audio system.
    void ApplyGain();
    void ForgetVoices();
    void ForgetSystem();

private:
    float Gain(float scale) const;
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float scale, bool oneShot);
    void WarnOnce(const std::string& message);

    std::shared_ptr<const AudioClip> _clip;
    bool _loop = false;
    bool _mute = false;
    float _volume = 1.f;
    float _pitch = 1.f;
    float _spatialBlend = 0.f;
    std::string _outputGroup;
    bool _streamed = false;

    AudioSystem* _system = nullptr;
    VoiceId _voice = 0;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    std::vector<OneShot> _oneShots;
    bool _warned = false;
};

}  // namespace Engine
