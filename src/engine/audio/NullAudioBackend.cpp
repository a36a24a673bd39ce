/*
 * Simulates playback by comparing the time since a voice started with how long its clip would
 * sound. Play decodes the WAV bytes for that length, keeps it per clip, then adds a live voice and
 * an entry in the play record. Stop and Close drop voices but leave the record.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/WavData.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

NullAudioBackend::NullAudioBackend(std::function<double()> clock) : _clock(std::move(clock)) {}

bool NullAudioBackend::Open() {
    _open = true;
    return true;
}

void NullAudioBackend::Close() {
    _voices.clear();
    _lengths.clear();
    _open = false;
}

VoiceId NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    if (!clip || !_open) return 0;
    double length = 0.0;
    auto cached = _lengths.find(clip.get());
    // The key is a bare address, which a new clip can reuse once the old one is freed, so the weak
    // pointer must still lead to this very clip.
    if (cached != _lengths.end() && cached->second.first.lock() == clip) {
        length = cached->second.second;
    } else {
        std::string error;
        auto wav = DecodeWav(clip->bytes, &error);
        if (!wav) {
            Log::Warning("[Audio] cannot play '" + clip->name + "': " + error);
            return 0;
        }
        length = wav->DurationSeconds();
        _lengths[clip.get()] = {clip, length};
    }
    VoiceId id = _next++;
    double now = Now();
    // The floor keeps the division below finite: a 2 s clip lasts 4 s at pitch 0.5 and 200 s at
    // pitch 0.
    float pitch = std::max(settings.pitch, 0.01f);
    // Streams ignore pitch on the device, so they do here.
    _voices[id] = Voice{now, settings.stream ? length : length / pitch, settings.loop, settings.gain};
    _plays.push_back(PlayRecord{id, clip->name, settings.source, settings.loop, settings.muted, settings.oneShot,
                                settings.stream, settings.gain, settings.pitch, now});
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    _voices.erase(voice);
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return false;
    // A finished voice stays in the map until Stop or Close, so presence alone does not mean
    // playing.
    return it->second.loop || Now() - it->second.start < it->second.length;
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
    auto it = _voices.find(voice);
    if (it != _voices.end()) it->second.gain = gain;
}

float NullAudioBackend::Gain(VoiceId voice) const {
    if (!IsPlaying(voice)) return -1.f;
    return _voices.at(voice).gain;
}

size_t NullAudioBackend::PlayingCount() const {
    return static_cast<size_t>(
        std::count_if(_voices.begin(), _voices.end(), [this](const auto& v) { return IsPlaying(v.first); }));
}

}  // namespace Engine
