#pragma once
// Music, ambient and sound effects under the player's mute settings. Clips are named by their asset key;
// an empty key is no clip.

#include <string>

namespace ZAV::Runtime::Services {

class IAudioManager {
public:
    virtual ~IAudioManager() = default;
    // Sets and loops the clip on the music source (a clip already playing there is left alone); it only
    // sounds while music is switched on.
    virtual void PlayMusic(const std::string& clip) = 0;
    // As PlayMusic on the ambient source; an empty clip stops the ambient track.
    virtual void PlayAmbient(const std::string& clip) = 0;
    // An empty clip is ignored; otherwise played once, unless sound is switched off.
    virtual void PlaySFX(const std::string& clip) = 0;
    // Stores the music switch and mutes or unmutes music and ambient.
    virtual void ToggleMusic(bool isOn) = 0;
    // Stores the sound switch; effects read it at every play.
    virtual void ToggleSFX(bool isOn) = 0;
    // One effect that can be stopped again, restarted from its beginning.
    virtual void PlayStoppableSFX(const std::string& clip, bool loop = false) = 0;
    virtual void StopStoppableSFX() = 0;
};

}  // namespace ZAV::Runtime::Services
