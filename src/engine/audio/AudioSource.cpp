/*
 * Turns play requests into backend voices and keeps their ids, so that later changes of volume,
 * mute or group reach what still sounds. Play and PlayOneShot both go through Start, which opens
 * the device on demand and returns 0 for silence; changes that affect loudness go through
 * ApplyGain, which recomputes the gain of each kept voice. The source registers with the current
 * audio system when constructed, and that system calls ForgetVoices or ForgetSystem when the ids
 * or the system itself cease to be valid.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

AudioSource::AudioSource() : _system(AudioSystem::Current()) {
    if (_system) _system->Register(this);
}

AudioSource::~AudioSource() {
    Stop();
    if (_system) _system->Unregister(this);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    ApplyGain();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::clamp(pitch, 0.05f, 4.f);
}

void AudioSource::SetSpatialBlend(float blend) {
    _spatialBlend = std::clamp(blend, 0.f, 1.f);
}

void AudioSource::SetOutputGroup(std::string group) {
    _outputGroup = std::move(group);
    ApplyGain();
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
    _outputGroup = other._outputGroup;
    _volume = other._volume;
    _pitch = other._pitch;
    _spatialBlend = other._spatialBlend;
    _streamed = other._streamed;
    ApplyGain();
}

float AudioSource::Gain(float scale) const {
    if (_mute) return 0.f;
    float group = _system ? _system->GroupVolume(_outputGroup) : 1.f;
    // With volume 0.5, scale 1.5 and group 0.4 the gain is 0.3. The clamp is on the product, so a
    // scale above 1 can lift a quiet source but not past full gain.
    return std::clamp(_volume * scale * group, 0.f, 1.f);
}

void AudioSource::WarnOnce(const std::string& message) {
    if (_warned) return;
    _warned = true;
    Log::Warning(message);
}

VoiceId AudioSource::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float scale, bool oneShot) {
    if (!clip) {
        WarnOnce("[Audio] '" + Name() + "' has no clip to play");
        return 0;
    }
    if (!_system) {
        WarnOnce("[Audio] '" + Name() + "' plays '" + clip->name + "' with no audio system");
        return 0;
    }
    if (!_system->EnsureOpen()) return 0;
    VoiceSettings settings;
    settings.source = Name();
    settings.loop = loop;
    settings.muted = _mute;
    settings.gain = Gain(scale);
    settings.pitch = _pitch;
    settings.stream = _streamed && !oneShot;
    settings.oneShot = oneShot;
    return _system->Backend().Play(clip, settings);
}

void AudioSource::Play() {
    if (_system && _voice) _system->Backend().Stop(_voice);
    _voice = Start(_clip, _loop, 1.f, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (_system) {
        // Finished one-shots do not report their end, so they are dropped here to keep the list
        // from growing with each play.
        std::erase_if(_oneShots, [this](const OneShot& s) { return !_system->Backend().IsPlaying(s.voice); });
    }
    VoiceId voice = Start(clip, false, std::max(volumeScale, 0.f), true);
    // The scale is kept so that ApplyGain can recompute this voice's gain later.
    if (voice) _oneShots.push_back({voice, std::max(volumeScale, 0.f)});
}

void AudioSource::Stop() {
    // Once the system has closed, its voices are already gone and only the ids need clearing.
    if (_system && _system->IsOpen()) {
        if (_voice) _system->Backend().Stop(_voice);
        for (const OneShot& shot : _oneShots) _system->Backend().Stop(shot.voice);
    }
    _voice = 0;
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    return _voice != 0 && _system && _system->IsOpen() && _system->Backend().IsPlaying(_voice);
}

void AudioSource::ApplyGain() {
    if (!_system || !_system->IsOpen()) return;
    if (_voice) _system->Backend().SetGain(_voice, Gain(1.f));
    for (const OneShot& shot : _oneShots) _system->Backend().SetGain(shot.voice, Gain(shot.scale));
}

void AudioSource::ForgetVoices() {
    _voice = 0;
    _oneShots.clear();
}

void AudioSource::ForgetSystem() {
    ForgetVoices();
    // With no system set, the destructor does not call Unregister on a destroyed one.
    _system = nullptr;
}

}  // namespace Engine
