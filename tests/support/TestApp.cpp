/*
 * Gives each test application a data folder of its own and repeatable headless options. TempFolder
 * makes the directory, InFolder puts it into options that name none, and only then is the
 * application constructed. The directory is deleted again with the TempFolder.
 */
#include "support/TestApp.h"

#include <SDL.h>

#include <random>
#include <string>
#include <system_error>

namespace TestSupport {

TempFolder::TempFolder() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("dicegame-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // True only when this call made the directory, so a name already taken leads to another
        // draw, not a shared folder.
        if (std::filesystem::create_directory(candidate, ec)) {
            _path = candidate;
            return;
        }
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

Engine::ApplicationOptions HeadlessOptions(const std::filesystem::path& dataFolder, Engine::RendererKind renderer) {
    Engine::ApplicationOptions options;
    options.backend = Engine::Backend::Headless;
    options.renderer = renderer;
    options.dataFolder = dataFolder;
    options.seed = 1234;
    options.quitDrainSeconds = 1.0;
    return options;
}

Engine::ApplicationOptions HeadlessOptions(Engine::RendererKind renderer) {
    return HeadlessOptions(std::filesystem::path(), renderer);
}

TestApp::TestApp() : TestApp(HeadlessOptions()) {}

TestApp::TestApp(Engine::ApplicationOptions options)
    : TempFolder(), Engine::Application(InFolder(std::move(options), TempFolder::Path())) {
    // SDL's event queue belongs to the process, so events left by an earlier application would
    // otherwise reach this one.
    if (IsHeadless()) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TestApp::~TestApp() = default;

Engine::ApplicationOptions TestApp::InFolder(Engine::ApplicationOptions options, const std::filesystem::path& folder) {
    if (options.dataFolder.empty()) options.dataFolder = folder;
    return options;
}

}  // namespace TestSupport
