/*
 * Plays clips through SDL_mixer, as decoded chunks on a fixed set of channels or as the single
 * music stream. Play drops what has finished, then either starts the stream or fetches a chunk
 * from a cache keyed by clip address and pitch. Voice ids come from a counter while channels are
 * reused, so `_channelOwner` records which voice holds each channel and a stale id cannot touch a
 * newer sound. A voice with channel -1 is the music stream.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// Maps a gain to SDL_mixer's scale of 0 to 128: 0.5 gives 64.
int ToMixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
}

int PitchKey(float pitch) {
    return static_cast<int>(std::lround(pitch * 100.f));
}

// A copy of `base` played `pitch` times faster (linear interpolation of 16-bit frames).
Mix_Chunk* Resample(const Mix_Chunk* base, int channels, float pitch) {
    const auto* in = reinterpret_cast<const int16_t*>(base->abuf);
    size_t frames = base->alen / (sizeof(int16_t) * channels);
    size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames == 0) return nullptr;
    size_t bytes = outFrames * channels * sizeof(int16_t);
    auto* out = static_cast<int16_t*>(SDL_malloc(bytes));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !chunk) {
        SDL_free(out);
        SDL_free(chunk);
        return nullptr;
    }
    for (size_t f = 0; f < outFrames; ++f) {
        double at = static_cast<double>(f) * pitch;
        // The clamp keeps frame i + 1 inside the input. With 1000 frames at pitch 0.5, the last
        // output frame, 1999, maps to 999.5; i becomes 998 and t is capped at 1, which gives the
        // last input frame.
        size_t i = std::min(static_cast<size_t>(at), frames - 2);
        double t = std::min(at - static_cast<double>(i), 1.0);
        for (int c = 0; c < channels; ++c) {
            double a = in[i * channels + c], b = in[(i + 1) * channels + c];
            out[f * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    // Tells Mix_FreeChunk to free `abuf` as well, which is why both blocks come from SDL_malloc.
    chunk->allocated = 1;
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

MixerAudioBackend::~MixerAudioBackend() {
    Close();
}

bool MixerAudioBackend::Open() {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[Audio] no audio device, the game stays silent: ") + SDL_GetError());
        return false;
    }
    _sdlAudioUp = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("[Audio] no audio device, the game stays silent: ") + Mix_GetError());
        // Undoes the init above, so a failed Open leaves nothing for Close to release.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudioUp = false;
        return false;
    }
    int frequency = 0;
    Uint16 format = 0;
    // The device may open with another channel count than asked for, and ChunkFor needs the actual
    // layout to resample.
    Mix_QuerySpec(&frequency, &format, &_deviceChannels);
    _format = format;
    Mix_AllocateChannels(kChannels);
    _channelOwner.assign(kChannels, 0);
    _open = true;
    return true;
}

void MixerAudioBackend::Close() {
    if (_open) {
        // Sounds stop first, then their data is freed, and the mixer closes only after that.
        Mix_HaltChannel(-1);
        StopMusic();
        for (auto& [key, cached] : _chunks) Mix_FreeChunk(cached.chunk);
        _chunks.clear();
        _voices.clear();
        _channelOwner.assign(kChannels, 0);
        Mix_CloseAudio();
        _open = false;
    }
    if (_sdlAudioUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudioUp = false;
    }
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    int key = PitchKey(pitch);
    auto found = _chunks.find({clip.get(), key});
    if (found != _chunks.end()) {
        if (found->second.clip.lock() == clip) return found->second.chunk;
        // Another clip now lives at the address of a released one.
        Mix_FreeChunk(found->second.chunk);
        _chunks.erase(found);
    }
    Mix_Chunk* chunk = nullptr;
    if (key == 100) {
        // Closed here rather than by SDL_mixer, which leaks the stream on some failures.
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            Log::Warning("[Audio] cannot play '" + clip->name + "': " + Mix_GetError());
            return nullptr;
        }
    } else {
        // Resampling starts from the chunk at pitch 1, which this call loads and caches under its
        // own key, so other pitches share one decode. The recursion goes one level deep, because
        // 1.f maps to key 100.
        Mix_Chunk* base = ChunkFor(clip, 1.f);
        if (!base) return nullptr;
        // Resample reads native 16-bit samples, so in another format the clip plays at normal
        // speed. The base is not stored under this key: two entries for one chunk would free it
        // twice.
        if (_format != AUDIO_S16SYS) return base;
        chunk = Resample(base, _deviceChannels, static_cast<float>(key) / 100.f);
        if (!chunk) return base;
    }
    _chunks[{clip.get(), key}] = CachedChunk{clip, chunk};
    return chunk;
}

void MixerAudioBackend::ForgetFinished() {
    for (auto it = _voices.begin(); it != _voices.end();) {
        if (IsPlaying(it->first)) {
            ++it;
        } else {
            if (it->second.channel >= 0 && _channelOwner[it->second.channel] == it->first) {
                _channelOwner[it->second.channel] = 0;
            }
            it = _voices.erase(it);
        }
    }
    for (auto it = _chunks.begin(); it != _chunks.end();) {
        // A cache entry holds its clip weakly, so the samples are freed here once the clip is
        // gone.
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = _chunks.erase(it);
        } else {
            ++it;
        }
    }
}

VoiceId MixerAudioBackend::PlayStream(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    StopMusic();
    // The stream reads the clip's bytes while it plays; it is closed by StopMusic, not by SDL_mixer,
    // which leaks it when the clip cannot be read.
    _musicStream = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    _music = _musicStream ? Mix_LoadMUS_RW(_musicStream, 0) : nullptr;
    if (!_music) {
        Log::Warning("[Audio] cannot play '" + clip->name + "': " + Mix_GetError());
        StopMusic();
        return 0;
    }
    Mix_VolumeMusic(ToMixVolume(settings.gain));
    // Mix_PlayMusic counts plays, so 1 plays the clip once; Mix_PlayChannel counts repeats, so
    // there 0 means once.
    if (Mix_PlayMusic(_music, settings.loop ? -1 : 1) != 0) {
        Log::Warning("[Audio] cannot play '" + clip->name + "': " + Mix_GetError());
        StopMusic();
        return 0;
    }
    VoiceId id = _next++;
    _voices[id] = Voice{-1, clip};
    _musicVoice = id;
    return id;
}

VoiceId MixerAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) {
    if (!_open || !clip) return 0;
    ForgetFinished();
    // SDL_mixer has one music stream: a second streamed clip while one plays goes on a channel instead.
    bool streamFree = !_music || !Mix_PlayingMusic();
    if (settings.stream && streamFree) return PlayStream(clip, settings);

    Mix_Chunk* chunk = ChunkFor(clip, std::clamp(settings.pitch, 0.05f, 4.f));
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, settings.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        Log::Warning("[Audio] no free channel for '" + clip->name + "'");
        return 0;
    }
    // Set on every play, because a channel keeps the volume of its previous sound.
    Mix_Volume(channel, ToMixVolume(settings.gain));
    VoiceId id = _next++;
    // A sound may have ended since ForgetFinished ran, leaving its voice as owner of the channel
    // just given out.
    if (VoiceId previous = _channelOwner[channel]) _voices.erase(previous);
    _channelOwner[channel] = id;
    _voices[id] = Voice{channel, clip};
    return id;
}

void MixerAudioBackend::StopMusic() {
    // PlayStream also calls this after a partial start, so each part is tested on its own. The
    // music is freed before the stream it reads from is closed.
    if (_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
    if (_musicStream) {
        SDL_RWclose(_musicStream);
        _musicStream = nullptr;
    }
    if (_musicVoice) {
        _voices.erase(_musicVoice);
        _musicVoice = 0;
    }
}

void MixerAudioBackend::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    if (it->second.channel < 0) {
        // StopMusic erases this voice's entry, so `it` must not be used afterwards.
        StopMusic();
        return;
    }
    int channel = it->second.channel;
    if (_channelOwner[channel] == voice) {
        Mix_HaltChannel(channel);
        _channelOwner[channel] = 0;
    }
    _voices.erase(it);
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    if (!_open || voice == 0) return false;
    auto it = _voices.find(voice);
    if (it == _voices.end()) return false;
    if (it->second.channel < 0) return _musicVoice == voice && Mix_PlayingMusic() != 0;
    // Mix_Playing alone could report another voice's sound on a reused channel.
    return _channelOwner[it->second.channel] == voice && Mix_Playing(it->second.channel) != 0;
}

void MixerAudioBackend::SetGain(VoiceId voice, float gain) {
    if (!IsPlaying(voice)) return;
    // IsPlaying has just found the voice, so `at` does not throw.
    const Voice& v = _voices.at(voice);
    if (v.channel < 0) {
        Mix_VolumeMusic(ToMixVolume(gain));
    } else {
        Mix_Volume(v.channel, ToMixVolume(gain));
    }
}

}  // namespace Engine
