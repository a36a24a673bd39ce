#pragma once
// Short vibrations as feedback. The desktop has no motor of its own: a connected game controller rumbles,
// otherwise the impulse is a debug log line. The application owns one (Application::GetHaptics); tests
// put in a recording stand-in. Main thread only; Impulse returns at once.

#include <cstdint>

typedef struct _SDL_GameController SDL_GameController;

namespace Engine {

enum class HapticImpulse { Light, Medium, Heavy };

const char* ToString(HapticImpulse impulse);

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Impulse(HapticImpulse impulse) = 0;
    // Lets go of any device; the next impulse may open it again.
    virtual void Close() {}
};

class DesktopHaptics final : public IHaptics {
public:
    // Motor strengths (0..65535) and length of each impulse.
    struct Rumble {
        uint16_t low;
        uint16_t high;
        uint32_t milliseconds;
    };
    static Rumble RumbleFor(HapticImpulse impulse);

    DesktopHaptics() = default;
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Impulse(HapticImpulse impulse) override;
    void Close() override;

private:
    SDL_GameController* FindController();

    bool _subsystemUp = false;
    bool _subsystemFailed = false;
    SDL_GameController* _controller = nullptr;
};

}  // namespace Engine
