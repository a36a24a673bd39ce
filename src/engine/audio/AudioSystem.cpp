/*
 * Opens one backend on demand and passes volume changes on to a list of registered sources. These
 * are raw pointers: a source adds itself when constructed and removes itself when destroyed, and
 * the system's destructor cuts the link for those that outlive it. The most recently constructed
 * system is the current one.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace Engine {

namespace {
AudioSystem* g_current = nullptr;
}

AudioSystem::AudioSystem(std::unique_ptr<IAudioBackend> backend) : _backend(std::move(backend)) {
    g_current = this;
}

AudioSystem::~AudioSystem() {
    Close();
    for (AudioSource* source : _sources) source->ForgetSystem();
    // A newer system may have taken over as current, and must stay so.
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

bool AudioSystem::EnsureOpen() {
    if (_open) return true;
    if (_openFailed || _closed) return false;
    _open = _backend->Open();
    _openFailed = !_open;
    return _open;
}

void AudioSystem::Close() {
    // Ids are dropped before the backend closes, so no source keeps one from a closed device.
    for (AudioSource* source : _sources) source->ForgetVoices();
    if (_open) _backend->Close();
    _open = false;
    _closed = true;
}

void AudioSystem::SetGroupVolume(const std::string& group, float volume) {
    // Stored first, because ApplyGain reads the new value back through GroupVolume.
    _groups[group] = std::clamp(volume, 0.f, 1.f);
    for (AudioSource* source : _sources) {
        if (source->OutputGroup() == group) source->ApplyGain();
    }
}

float AudioSystem::GroupVolume(const std::string& group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? 1.f : it->second;
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    std::erase(_sources, source);
}

}  // namespace Engine
