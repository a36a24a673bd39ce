#pragma once
// The headless application every test takes its frame loop from, on a fresh temporary data folder unless
// the options name one. The hosts (SceneHost and those built on it) hold one of these.

#include "engine/core/Application.h"

#include <filesystem>
#include <memory>

namespace TestSupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Null renderer unless asked otherwise; a fixed 1/60 s step.
Engine::ApplicationOptions HeadlessOptions(const std::filesystem::path& dataFolder,
                                           Engine::RendererKind renderer = Engine::RendererKind::Null);
// The same with no data folder, for a TestApp to put on its own.
Engine::ApplicationOptions HeadlessOptions(Engine::RendererKind renderer = Engine::RendererKind::Null);

// The folder is a base so that it exists before the application opens it and goes only after the
// application has let go of it. An empty data folder in the options never means the player's own: it is
// this application's temporary one. A headless one drops whatever an earlier application of the process
// left in SDL's event queue (taps a test pushed but never stepped), so no test reads another's input; a
// window's queue already holds the window's own first events, which are left to it.
class TestApp : private TempFolder, public Engine::Application {
public:
    TestApp();
    explicit TestApp(Engine::ApplicationOptions options);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

private:
    static Engine::ApplicationOptions InFolder(Engine::ApplicationOptions options,
                                               const std::filesystem::path& folder);
};

}  // namespace TestSupport
