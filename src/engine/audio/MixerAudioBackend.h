#pragma once
// The sound device through SDL_mixer: one-shot and looping clips on mixing channels, decoded once per
// clip (and once per pitch, resampled); streamed clips (music) on SDL_mixer's single music stream, whose
// looping restarts the decoder without a gap. Under SDL's dummy audio driver it runs without hardware,
// which is how the tests drive it.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <utility>
#include <vector>

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

namespace Engine {

class MixerAudioBackend final : public IAudioBackend {
public:
    static constexpr int kChannels = 32;

    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "SDL_mixer"; }
    bool Open() override;
    void Close() override;
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGain(VoiceId voice, float gain) override;

    bool IsOpen() const { return _open; }
    // Decoded clips kept (per pitch), for tests of the cache.
    size_t CachedChunkCount() const { return _chunks.size(); }

private:
    struct Voice {
        int channel = -1;  // -1: the music stream
        std::shared_ptr<const AudioClip> clip;
    };
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    VoiceId PlayStream(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings);
    void StopMusic();
    void ForgetFinished();

    bool _open = false;
    bool _sdlAudioUp = false;
    int _format = 0;
    int _deviceChannels = 0;
    VoiceId _next = 1;
    std::map<VoiceId, Voice> _voices;
    std::vector<VoiceId> _channelOwner;
    // Keyed by clip and pitch in hundredths.
    std::map<std::pair<const AudioClip*, int>, CachedChunk> _chunks;
    Mix_Music* _music = nullptr;
    SDL_RWops* _musicStream = nullptr;
    VoiceId _musicVoice = 0;
};

}  // namespace Engine
