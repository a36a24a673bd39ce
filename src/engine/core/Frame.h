#pragma once
// What the engine's per-frame subsystems need of the running application: the frame's clock, the frame
// phases to plug into, the input and lifecycle events, and the few services they draw on. The application
// (engine/runtime/Application.h) is the one implementation, so the subsystems below it take an IFrame and
// never reach the whole application. Main thread only, like the application itself.

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <filesystem>
#include <functional>

union SDL_Event;
struct SDL_Window;

namespace Engine {

class IRenderer;
class Scheduler;
struct Color;

enum class FramePhase {
    PointerEvents,
    Update,
    UpdateContinuations,
    Tweens,
    LateUpdate,
    EndOfFrame,
    Render,
    // Runs only while the quit path waits for background work (completions that hop back to the main
    // thread are delivered here so that a save can finish).
    Drain,
    Count
};

class IFrame {
public:
    // The frame of the live application, or null.
    static IFrame* Current();

    virtual Time& GetTime() = 0;
    virtual Random& GetRandom() = 0;
    // Resumes the application's tasks from its frame loop (see engine/async/Scheduler.h).
    virtual Scheduler& GetScheduler() = 0;
    virtual IRenderer& GetRenderer() = 0;
    // Null when headless.
    virtual SDL_Window* Window() const = 0;
    virtual const std::filesystem::path& DataFolder() const = 0;
    virtual const std::filesystem::path& AssetFolder() const = 0;
    virtual Color ClearColor() const = 0;
    // Seconds the last frame's work took (everything but the limiter's sleep).
    virtual double LastFrameWorkSeconds() const = 0;

    // Handlers of one phase run in the order they were added.
    [[nodiscard]] virtual Subscription AddPhaseHandler(FramePhase phase, std::function<void()> handler) = 0;
    // pause(true) when the app goes to the background, pause(false) when it comes back.
    virtual Event<bool>& PauseChanged() = 0;
    virtual Event<>& Quitting() = 0;
    // The platform events the game's own input reads (see Application::GameInputEvent).
    virtual Event<const SDL_Event&>& GameInputEvent() = 0;

    // Headless stepping: each frame advances the manual clock by the time step.
    virtual void StepFrames(int frames) = 0;
    virtual void StepSeconds(double seconds) = 0;

    // A window runs a frame only when something asks for one: what moves by itself asks in each frame it
    // moves, and what waits asks for the frame it is due in.
    virtual void RequestFrame() = 0;
    virtual void RequestFrameIn(double seconds) = 0;

protected:
    IFrame() = default;
    virtual ~IFrame() = default;
    IFrame(const IFrame&) = delete;
    IFrame& operator=(const IFrame&) = delete;
    // The implementation names itself current once it is whole, and null again as it goes.
    static void SetCurrent(IFrame* frame);
};

}  // namespace Engine
