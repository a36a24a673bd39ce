#pragma once
// The audio manager for tests: it keeps every request in order and what the game's manager would make of
// it under the same rules, so that a test sees both what was asked and what a player would hear. The
// switches live here as the settings record would hold them, on at first, written only by the toggles.

#include "feedback/IAudioManager.h"

#include <string>
#include <vector>

namespace TestSupport {

class RecordingAudio : public ZAV::Runtime::Services::IAudioManager {
public:
    void PlayMusic(const std::string& clip) override {
        calls.push_back("music " + clip);
        if (!clip.empty()) music = clip;
    }
    void PlayAmbient(const std::string& clip) override {
        calls.push_back("ambient " + clip);
        ambient = clip;
    }
    void PlaySFX(const std::string& clip) override {
        calls.push_back("sfx " + clip);
        if (!clip.empty() && soundOn) played.push_back(clip);
    }
    void ToggleMusic(bool on) override {
        calls.push_back(std::string("music switch ") + (on ? "on" : "off"));
        musicOn = on;
    }
    void ToggleSFX(bool on) override {
        calls.push_back(std::string("sound switch ") + (on ? "on" : "off"));
        soundOn = on;
    }
    void PlayStoppableSFX(const std::string& clip, bool loop = false) override {
        calls.push_back("stoppable " + clip);
        if (clip.empty() || !soundOn) return;
        stoppable = clip;
        stoppableLoops = loop;
        stoppablePlaying = true;
    }
    void StopStoppableSFX() override {
        calls.push_back("stop stoppable");
        stoppablePlaying = false;
    }

    // The looping tracks as the music and ambient sources hold them: a track stays set while music is
    // switched off and sounds again when it is switched on.
    bool MusicHeard() const { return musicOn && !music.empty(); }
    bool AmbientHeard() const { return musicOn && !ambient.empty(); }

    // Every request: "music <clip>", "ambient <clip>", "sfx <clip>", "stoppable <clip>",
    // "stop stoppable", "music switch on|off", "sound switch on|off".
    std::vector<std::string> calls;
    // The one-shot effects that sounded: not an empty clip, not with sound switched off.
    std::vector<std::string> played;
    std::string music;
    std::string ambient;  // empty: stopped
    std::string stoppable;
    bool stoppableLoops = false;
    bool stoppablePlaying = false;  // started and not stopped since
    bool musicOn = true;
    bool soundOn = true;
};

}  // namespace TestSupport
