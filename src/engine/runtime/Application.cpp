#include "engine/runtime/Application.h"

#include "engine/async/Scheduler.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/FileSystem.h"
#include "engine/device/Haptics.h"
#include "engine/device/Paths.h"
#include "engine/device/Preferences.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ChangeMarks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace Engine {

namespace {
Application* g_current = nullptr;

// SDL is initialised once per process and left up until exit: tests create many applications in a row,
// and SDL's video subsystem does not take kindly to being torn down and brought back.
void EnsureSdl(bool headless) {
    static bool initialised = false;
    if (initialised) return;
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Our handlers take SIGHUP as well as SIGINT and SIGTERM to the quit path; SDL's would miss it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        throw std::runtime_error(std::string("SDL_Init failed: ") + SDL_GetError());
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        Log::Warning(std::string("[Application] PNG support unavailable: ") + IMG_GetError());
    }
    if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init failed: ") + TTF_GetError());
    initialised = true;
}

// The event a post from another thread pushes to wake a frame loop waiting for input.
Uint32 WakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

double ThreadCpuSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Pictures are rasterised, converted and scaled into buffers of hundreds of kilobytes to megabytes that
// live for a frame or a screen. glibc raises its mmap threshold to the size of each such buffer freed, so
// the next ones come from the heap, which then fragments and holds tens of megabytes it never returns.
// A fixed threshold keeps every large buffer in its own mapping, given back when it is freed.
void KeepLargeBuffersMapped() {
#if defined(__GLIBC__)
    static const bool done = [] { return mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1; }();
    (void)done;
#endif
}
}  // namespace

Application* Application::Current() {
    return g_current;
}

Application::Application(ApplicationOptions options)
    : _options(std::move(options)), _mainThread(std::this_thread::get_id()), _phases(std::make_shared<PhaseTable>()) {
    if (g_current) throw std::logic_error("only one Application may exist at a time");
    // First of all, so that a quit signal from here on takes the quit path rather than killing the game.
    InstallQuitSignalHandlers();
    KeepLargeBuffersMapped();
    // Written so that NaN fails too.
    if (!(_options.timeStep > 0.0) || !std::isfinite(_options.timeStep)) {
        throw std::invalid_argument("the time step must be a positive number of seconds");
    }
    _dataFolder = PrepareDataFolder(_options.dataFolder);
    // Every write of the run would fail on its own line; the player is told once, up front, what it means.
    if (::access(_dataFolder.c_str(), W_OK) != 0) {
        Log::Warning("[Application] the data folder " + _dataFolder.string() + " cannot be written (" +
                     std::strerror(errno) + "): the saves in it are kept, but nothing of this run will be saved");
    }
    // Before anything in the folder is read or written: a second game on it leaves it alone.
    _dataFolderLock = std::make_unique<DataFolderLock>(_dataFolder);
    // Temporary files are cleared only with the lock held: without it, one could be another game's write
    // in flight.
    if (!_dataFolderLock->IsHeld()) {
        Log::Warning("[Application] running without the data folder's lock: " + _dataFolderLock->Problem());
    } else if (size_t removed = RemoveStaleAtomicWriteTemps(_dataFolder); removed > 0) {
        Log::Info("[Application] removed " + std::to_string(removed) +
                  " temporary file(s) left by an interrupted write in " + _dataFolder.string());
    }
    _assetFolder = _options.assetFolder.empty() ? DefaultAssetFolder() : _options.assetFolder;
    if (_options.seed) _random.Seed(*_options.seed);
    _preferences = std::make_unique<Preferences>(_dataFolder / "preferences.json");
    _deviceInfo = std::make_unique<DeviceInfo>(_dataFolder);

    EnsureSdl(IsHeadless());
    if (_options.backend == Backend::Window) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   _options.width, _options.height, flags);
        if (!_window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(_window, 320, 320);
        if (_options.renderer == RendererKind::Null) {
            _renderer = std::make_unique<NullRenderer>(_options.width, _options.height);
        } else {
            auto sdl = SdlRenderer::ForWindow(_window, true, _options.renderer == RendererKind::Software);
            sdl->SetCaptureFrames(_options.captureFrames);
            _renderer = std::move(sdl);
        }
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(_window), &mode) == 0 && mode.refresh_rate > 0) {
            _deviceInfo->SetDisplayRefreshRate({static_cast<uint32_t>(mode.refresh_rate), 1});
        }
    } else if (_options.renderer == RendererKind::Null) {
        _renderer = std::make_unique<NullRenderer>(_options.width, _options.height);
    } else {
        if (_options.renderer == RendererKind::Accelerated) {
            Log::Warning("[Renderer] no window to accelerate when headless, using software");
        }
        _renderer = SdlRenderer::Offscreen(_options.width, _options.height);
    }
    _deviceInfo->SetGraphicsDeviceName(_renderer->Name());
    if (_options.audio == AudioKind::Null) {
        _audio =
            std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>([this] { return _time.UnscaledTime(); }));
    } else {
        _audio = std::make_unique<AudioSystem>(std::make_unique<MixerAudioBackend>());
    }
    _haptics = std::make_unique<DesktopHaptics>();

    // The scheduler's hooks are the first of their phases: its LateUpdate waits resume before the
    // components' LateUpdate.
    _scheduler = std::make_unique<Scheduler>(_time, _background);
    Scheduler* scheduler = _scheduler.get();
    _schedulerHooks.push_back(AddPhaseHandler(FramePhase::UpdateContinuations, [scheduler] {
        scheduler->DeliverPosted();
        scheduler->RunTiming(Timing::Update);
    }));
    _schedulerHooks.push_back(
        AddPhaseHandler(FramePhase::LateUpdate, [scheduler] { scheduler->RunTiming(Timing::LateUpdate); }));
    _schedulerHooks.push_back(
        AddPhaseHandler(FramePhase::EndOfFrame, [scheduler] { scheduler->RunTiming(Timing::EndOfFrame); }));
    _schedulerHooks.push_back(AddPhaseHandler(FramePhase::Drain, [scheduler] { scheduler->DeliverPosted(); }));
    if (!IsHeadless()) {
        scheduler->SetWakeHook([waiting = _waiting, type = WakeEventType()] {
            if (!waiting->load()) return;
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }

    _startTime = std::chrono::steady_clock::now();
    _lastFrameTime = _startTime;
    g_current = this;
    SetCurrent(this);
    Log::RunBeforeFirstSceneHooks();
}

Application::~Application() {
    // A shutdown cut short by the test or the caller still tells listeners the app is going away.
    Shutdown();
    // No task resumes from here on; frames still waiting are destroyed while the rest of the application
    // is still there for their destructors.
    _scheduler->Close();
    _schedulerHooks.clear();
    // Phase handlers may be held by subsystems that outlive us; empty the table so they never run again.
    for (auto& list : _phases->entries) {
        for (auto& entry : list) entry->alive = false;
        list.clear();
    }
    _renderer.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (g_current == this) {
        g_current = nullptr;
        SetCurrent(nullptr);
    }
}

Subscription Application::AddPhaseHandler(FramePhase phase, std::function<void()> handler) {
    auto& list = _phases->entries[static_cast<int>(phase)];
    auto entry = std::make_shared<PhaseEntry>(PhaseEntry{_phases->nextId++, std::move(handler), true});
    list.push_back(entry);
    std::weak_ptr<PhaseTable> weak = _phases;
    uint64_t id = entry->id;
    int index = static_cast<int>(phase);
    return Subscription([weak, id, index] {
        auto table = weak.lock();
        if (!table) return;
        auto& entries = table->entries[index];
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries.erase(it);
                return;
            }
        }
    });
}

void Application::RunPhase(FramePhase phase) {
    auto snapshot = _phases->entries[static_cast<int>(phase)];
    for (auto& entry : snapshot) {
        if (!entry->alive) continue;
        try {
            entry->handler();
        } catch (const std::exception& e) {
            // One broken subsystem must not stop the frame loop.
            Log::Exception(e);
        }
    }
}

double Application::ElapsedSinceLastFrame() {
    if (IsHeadless()) {
        _manualClock += _options.timeStep;
        return _firstFrame ? 0.0 : _options.timeStep;
    }
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - _lastFrameTime).count();
    _lastFrameTime = now;
    if (_waitedIdle) {
        // The wait passes as time with no frames in it; the frame itself steps as one at the target rate.
        _waitedIdle = false;
        const double step = 1.0 / (_targetFrameRate > 0 ? _targetFrameRate : 60);
        if (elapsed > step) {
            _time.PassIdle(elapsed - step);
            elapsed = step;
        }
    }
    return _firstFrame ? 0.0 : elapsed;
}

void Application::RunFrame() {
    auto frameStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    _frameStart = frameStart;
    PumpPlatformEvents();

    double elapsed = ElapsedSinceLastFrame();
    double realtime = IsHeadless() ? _manualClock : std::chrono::duration<double>(frameStart - _startTime).count();
    _time.BeginFrame(elapsed, realtime);
    _firstFrame = false;

    RunPhase(FramePhase::PointerEvents);
    RunPhase(FramePhase::Update);
    RunPhase(FramePhase::UpdateContinuations);
    RunPhase(FramePhase::Tweens);
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::EndOfFrame);
    _renderer->BeginFrame(_clearColor);
    RunPhase(FramePhase::Render);
    _renderer->EndFrame();

    ++_framesRun;
    if (_renderer->DrewLastFrame()) ++_framesDrawn;
    ComputeIdle();
    _lastFrameWork = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    _lastFrameCpu = ThreadCpuSeconds() - cpuStart;
}

void Application::RequestFrameIn(double seconds) {
    if (!(seconds >= 0.0)) seconds = 0.0;
    _frameRequestedIn = _frameRequestedIn < 0.0 ? seconds : std::min(_frameRequestedIn, seconds);
}

void Application::ComputeIdle() {
    // What changed in a frame may be answered in the next (a component that reads the state in its
    // Update), so the frames go on until one has changed nothing.
    double idle = 0.0;
    const uint64_t marks = ChangeMarks::Sum();
    const bool changed = marks != _marksSeen;
    _marksSeen = marks;
    if (!_frameRequested && !_renderer->DrewLastFrame() && !changed) {
        idle = _scheduler->SecondsUntilDue();
        if (_frameRequestedIn >= 0.0) idle = std::min(idle, _frameRequestedIn);
        if (idle > 0.0 && _scheduler->HasPosted()) idle = 0.0;
    }
    _frameRequested = false;
    _frameRequestedIn = -1.0;
    _idleFor = idle;
}

void Application::PaceNextFrame(std::optional<double> untilUnscaled) {
    using Clock = std::chrono::steady_clock;
    auto after = [this](double seconds) {
        return _frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    const int fps = _targetFrameRate > 0 ? _targetFrameRate : 60;
    const Clock::time_point next = after(1.0 / fps);
    double idle = _idleFor;
    // A run of a set length ends on time, idle or not.
    if (untilUnscaled) idle = std::min(idle, std::max(0.0, *untilUnscaled - _time.UnscaledTime()));
    if (idle > 1.0 / fps) {
        const Clock::time_point until = std::isinf(idle) ? Clock::time_point::max() : after(idle);
        _waitedIdle = WaitForWork(until);
        return;
    }
    // With vsync a present already waits for the display; a frame that presented nothing waits here.
    if (_vSyncCount > 0 && _renderer->Name() != "software" && _targetFrameRate <= 0 && _renderer->DrewLastFrame()) {
        return;
    }
    std::this_thread::sleep_until(next);
}

bool Application::WaitForWork(std::chrono::steady_clock::time_point until) {
    using Clock = std::chrono::steady_clock;
    bool waited = false;
    // Set before looking for posted work: a post after the look sees it and wakes the wait.
    _waiting->store(true);
    while (!_quitRequested && !_scheduler->HasPosted()) {
        if (TakeQuitSignal()) {
            _quitRequested = true;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= until) break;
        // In slices of a tenth of a second at most: a quit signal is noticed without a wake-up of its own.
        const double left = std::min(0.1, std::chrono::duration<double>(until - now).count());
        waited = true;
        if (SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(left * 1000.0)))) == 1) break;
    }
    _waiting->store(false);
    return waited;
}

void Application::SetVSyncCount(int count) {
    _vSyncCount = count < 0 ? 0 : count;
    if (auto* sdl = dynamic_cast<SdlRenderer*>(_renderer.get()); sdl && _window) {
        SDL_RenderSetVSync(sdl->Handle(), _vSyncCount > 0 ? 1 : 0);
    }
}

void Application::PumpPlatformEvents() {
    if (TakeQuitSignal()) _quitRequested = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == WakeEventType()) continue;
        HandlePlatformEvent(event);
        _platformEvent.Invoke(event);
        if (!_inputCapture || !_inputCapture(event)) _gameInputEvent.Invoke(event);
    }
}

void Application::HandlePlatformEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _quitRequested = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    _renderer->OnExposed();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    _renderer->OnResize(event.window.data1, event.window.data2);
                    _resized.Invoke(_renderer->Width(), _renderer->Height());
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void Application::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    if (paused) _preferences->Save();
    _pauseChanged.Invoke(paused);
}

int Application::Run(std::optional<int64_t> maxFrames, std::optional<double> maxSeconds) {
    // A NaN limit would never be reached.
    if (maxSeconds && !std::isfinite(*maxSeconds)) {
        throw std::invalid_argument("the run time must be a finite number of seconds");
    }
    int64_t frames = 0;
    while (!_quitRequested) {
        RunFrame();
        ++frames;
        if (maxFrames && frames >= *maxFrames) break;
        if (maxSeconds && _time.UnscaledTime() >= *maxSeconds) break;
        if (!IsHeadless()) PaceNextFrame(maxSeconds);
    }
    Shutdown();
    return 0;
}

void Application::SetHaptics(std::unique_ptr<IHaptics> haptics) {
    if (!haptics) throw std::invalid_argument("haptics must not be null");
    _haptics->Close();
    _haptics = std::move(haptics);
}

void Application::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) RunFrame();
}

void Application::StepSeconds(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds / _options.timeStep - 1e-9));
    StepFrames(frames);
}

void Application::Shutdown() {
    if (_shutDown) return;
    _shutDown = true;
    SetPaused(true);
    _quitting.Invoke();
    _audio->Close();
    _haptics->Close();
    _preferences->Save();

    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(_options.quitDrainSeconds));
    while (_background.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        RunPhase(FramePhase::Drain);
        if (_background.Pending() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (_background.Pending() > 0) {
        Log::Warning("[Application] quit with " + std::to_string(_background.Pending()) +
                     " background operation(s) still running");
    }
}

}  // namespace Engine
