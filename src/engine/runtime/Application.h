#pragma once
// The frame loop and the platform around it. One Application at a time; everything here is main thread
// only unless a member says otherwise.
//
// One frame runs, in this fixed order:
//   platform events (input, pause/resume, quit, resize) -> time sampled once -> PointerEvents ->
//   Update (Start of new components, then Update) -> UpdateContinuations (task continuations and delays
//   due at the Update timing) -> Tweens -> LateUpdate -> EndOfFrame continuations -> Render (layout and
//   drawing) -> present (only when something was drawn).
// Subsystems plug into a phase with AddPhaseHandler; handlers of one phase run in the order they were
// added.
//
// In a window, Run paces the frames: at the target rate while anything moves, and while nothing does
// (nothing drawn or changed in the last frame, no work posted, no wait due, no frame asked for) it waits
// for input, a window event, a quit signal, posted work or the next due time instead of running frames.
// The clocks move on by the time waited, so what was due at a time comes at that time. Whatever moves
// without a tween, a wait or a change of the scene (a blinking caret, a clock on screen) asks for its
// frames with RequestFrame or RequestFrameIn. Headless frames run as they are stepped, never waiting.

#include "engine/core/BackgroundWork.h"
#include "engine/core/Event.h"
#include "engine/core/Frame.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Color.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace Engine {

class AudioSystem;
class IHaptics;
class IRenderer;
class Preferences;
class Scheduler;
class DeviceInfo;
class DataFolderLock;

enum class Backend { Window, Headless };
enum class RendererKind { Auto, Software, Null, Accelerated };
// Auto: SDL_mixer (on SDL's dummy driver when headless); Null: a recording backend without a device.
enum class AudioKind { Auto, Null };

struct ApplicationOptions {
    Backend backend = Backend::Headless;
    // Auto and Accelerated: the window's accelerated renderer (software when none is available), or the
    // software renderer when headless, where there is no window to accelerate. Software: SDL's software
    // renderer, into the window or headless into memory. Null: no pixels at all.
    RendererKind renderer = RendererKind::Auto;
    AudioKind audio = AudioKind::Auto;
    int width = 540;
    int height = 960;
    std::string title = "Dice Game";
    // Seconds one headless frame advances the clock by.
    double timeStep = 1.0 / 60.0;
    // Empty: the XDG data folder.
    std::filesystem::path dataFolder;
    // Empty: the default asset folder.
    std::filesystem::path assetFolder;
    std::optional<uint64_t> seed;
    // How long the quit path waits for background work before giving up.
    double quitDrainSeconds = 5.0;
    // Keep a copy of each finished window frame so that a screenshot can be taken.
    bool captureFrames = false;
};

class Application : public IFrame {
public:
    // Takes the data folder's lock (DataFolderInUse when another game holds it) and clears temporary files
    // that interrupted writes left there.
    explicit Application(ApplicationOptions options = {});
    ~Application();

    // The live application, or null. Main thread only.
    static Application* Current();
    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }

    const ApplicationOptions& Options() const { return _options; }
    Time& GetTime() override { return _time; }
    Random& GetRandom() override { return _random; }
    Preferences& GetPreferences() { return *_preferences; }
    DeviceInfo& GetDeviceInfo() { return *_deviceInfo; }
    IRenderer& GetRenderer() override { return *_renderer; }
    // The sound output; its device opens at the first play and closes in the quit path.
    AudioSystem& GetAudio() { return *_audio; }
    IHaptics& GetHaptics() { return *_haptics; }
    // Tests stand in a recording fake.
    void SetHaptics(std::unique_ptr<IHaptics> haptics);
    BackgroundWork& Background() { return _background; }
    // Resumes this application's tasks from its frame loop (see engine/async/Scheduler.h).
    Scheduler& GetScheduler() override { return *_scheduler; }
    const std::filesystem::path& DataFolder() const override { return _dataFolder; }
    const std::filesystem::path& AssetFolder() const override { return _assetFolder; }
    SDL_Window* Window() const override { return _window; }
    bool IsHeadless() const { return _options.backend == Backend::Headless; }

    [[nodiscard]] Subscription AddPhaseHandler(FramePhase phase, std::function<void()> handler) override;

    // pause(true) when the app goes to the background, pause(false) when it comes back.
    Event<bool>& PauseChanged() override { return _pauseChanged; }
    Event<>& Quitting() override { return _quitting; }
    Event<int, int>& Resized() { return _resized; }
    // Every platform event, after the application has handled lifecycle events.
    Event<const SDL_Event&>& PlatformEvent() { return _platformEvent; }
    // The platform events the game's own input reads (pointer events, the back key): all of them but those
    // the input capture takes, so a developer overlay under the pointer or being typed into keeps its
    // clicks and keys from reaching the game beneath it.
    Event<const SDL_Event&>& GameInputEvent() override { return _gameInputEvent; }
    // At most one capture; it is asked after PlatformEvent subscribers have seen the event. Empty: none.
    void SetInputCapture(std::function<bool(const SDL_Event&)> capture) { _inputCapture = std::move(capture); }

    // Runs frames until a quit is requested or a limit is reached, then shuts down. Returns the exit code.
    int Run(std::optional<int64_t> maxFrames = std::nullopt, std::optional<double> maxSeconds = std::nullopt);
    void RunFrame();
    // Headless stepping for tests: each frame advances the manual clock by the time step. In a window
    // these frames run one after another, unpaced.
    void StepFrames(int frames) override;
    void StepSeconds(double seconds) override;

    // Asks for the next frame at the target rate (call it in each frame while something moves by itself).
    void RequestFrame() override { _frameRequested = true; }
    // Asks for a frame once `seconds` of real time have passed from the start of the current frame.
    void RequestFrameIn(double seconds) override;
    // After the last frame: real seconds from its start until the next frame is due, 0 for at once (at
    // the target rate), infinity for nothing due but what input brings. Headless hosts compute it too.
    double SecondsUntilNextFrame() const { return _idleFor; }
    // Frames run so far, and those of them that drew something.
    int64_t FramesRun() const { return _framesRun; }
    int64_t FramesDrawn() const { return _framesDrawn; }
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    // SIGINT, SIGTERM and SIGHUP request a quit too, seen at the next frame's platform events.
    // The quit path: pause(true) when not paused, quit, save preferences, then wait up to the drain time
    // for background work. Runs once; later calls do nothing.
    void Shutdown();
    // Delivers pause(value) when it differs from the current state.
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }

    // -1: the platform default (vsync on a window, else 60 frames a second). A frame that presents
    // nothing is never held by vsync, so the target rate (60 by default) paces it.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    int VSyncCount() const { return _vSyncCount; }
    void SetVSyncCount(int count);
    bool MultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    void SetClearColor(Color color) { _clearColor = color; }
    Color ClearColor() const override { return _clearColor; }
    // Seconds the last frame's work took (everything but the limiter's sleep).
    double LastFrameWorkSeconds() const override { return _lastFrameWork; }
    // Seconds of the main thread's processor time the last frame took.
    double LastFrameCpuSeconds() const { return _lastFrameCpu; }

private:
    void PumpPlatformEvents();
    void HandlePlatformEvent(const SDL_Event& event);
    void RunPhase(FramePhase phase);
    // Sleeps until the next frame is due: the target rate's pace, or a wait for whatever ends the idle.
    void PaceNextFrame(std::optional<double> untilUnscaled);
    // Waits until `until`, or sooner for input, posted work or a quit signal. True when it waited at all.
    bool WaitForWork(std::chrono::steady_clock::time_point until);
    void ComputeIdle();
    double ElapsedSinceLastFrame();

    struct PhaseEntry {
        uint64_t id;
        std::function<void()> handler;
        bool alive;
    };
    struct PhaseTable {
        std::vector<std::shared_ptr<PhaseEntry>> entries[static_cast<int>(FramePhase::Count)];
        uint64_t nextId = 1;
    };

    ApplicationOptions _options;
    std::thread::id _mainThread;
    std::filesystem::path _dataFolder;
    // Declared before everything that may write into the folder, so it is released after all of them.
    std::unique_ptr<DataFolderLock> _dataFolderLock;
    std::filesystem::path _assetFolder;
    Time _time;
    Random _random;
    std::unique_ptr<Preferences> _preferences;
    std::unique_ptr<DeviceInfo> _deviceInfo;
    SDL_Window* _window = nullptr;
    std::unique_ptr<IRenderer> _renderer;
    std::unique_ptr<AudioSystem> _audio;
    std::unique_ptr<IHaptics> _haptics;
    BackgroundWork _background;
    std::shared_ptr<PhaseTable> _phases;
    std::unique_ptr<Scheduler> _scheduler;
    std::vector<Subscription> _schedulerHooks;
    Event<bool> _pauseChanged;
    Event<> _quitting;
    Event<int, int> _resized;
    Event<const SDL_Event&> _platformEvent;
    Event<const SDL_Event&> _gameInputEvent;
    std::function<bool(const SDL_Event&)> _inputCapture;

    bool _quitRequested = false;
    bool _shutDown = false;
    bool _paused = false;
    int _targetFrameRate = -1;
    int _vSyncCount = 1;
    bool _multiTouch = true;
    Color _clearColor{0, 0, 0, 255};
    double _manualClock = 0.0;
    std::chrono::steady_clock::time_point _startTime;
    std::chrono::steady_clock::time_point _lastFrameTime;
    std::chrono::steady_clock::time_point _frameStart;
    bool _firstFrame = true;
    double _lastFrameWork = 0.0;
    double _lastFrameCpu = 0.0;
    // Idle pacing: what the last frame asked for, and how long nothing is due after it.
    bool _frameRequested = false;
    double _frameRequestedIn = -1.0;
    double _idleFor = 0.0;
    uint64_t _marksSeen = 0;
    bool _waitedIdle = false;
    int64_t _framesRun = 0;
    int64_t _framesDrawn = 0;
    // Set while the main thread waits for work, so that a post from another thread wakes it (shared with
    // the scheduler's wake hook, which a poster may still be running while the application goes).
    std::shared_ptr<std::atomic<bool>> _waiting = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Engine
