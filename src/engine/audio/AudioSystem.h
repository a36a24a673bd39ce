#pragma once
// The game's sound output: one backend, opened on the first play and closed when the application quits,
// and the mixer groups (named volume buses) that audio sources send to. The application owns one
// (Application::GetAudio); Current() is that one. Main thread only.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioSource;

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<IAudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();

    IAudioBackend& Backend() { return *_backend; }
    // Opens the device the first time it is needed. False when there is none (warned once, then every
    // play is silent) or after Close.
    bool EnsureOpen();
    // Stops every voice and lets the device go for good (the quit path): later plays are silent.
    void Close();
    bool IsOpen() const { return _open; }

    // A group's volume in [0, 1]; a group never set is at 1. Changing it reaches the voices already
    // playing through that group.
    void SetGroupVolume(const std::string& group, float volume);
    float GroupVolume(const std::string& group) const;

    // Called by AudioSource.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

private:
    std::unique_ptr<IAudioBackend> _backend;
    bool _open = false;
    bool _openFailed = false;
    bool _closed = false;
    std::map<std::string, float, std::less<>> _groups;
    std::vector<AudioSource*> _sources;
};

}  // namespace Engine
