#pragma once
// Music, ambient and sound effects under the player's mute settings. Clips are named by their asset key.

#include <string>

namespace ZAV::Runtime::Services {

class IAudioManager {
public:
    virtual ~IAudioManager() = default;
    // An empty clip is ignored; otherwise played once, unless sound is switched off.
    virtual void PlaySFX(const std::string& clip) = 0;
};

}  // namespace ZAV::Runtime::Services
