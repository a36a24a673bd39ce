#include "support/SceneHost.h"

// Out of the header, which most tests include: the application's and the runtime's construction would
// otherwise be compiled again in each of them.
namespace TestSupport {

SceneHost::SceneHost()
    : _app(std::make_unique<Engine::Application>(HeadlessOptions(_folder.Path()))),
      _runtime(std::make_unique<Engine::EngineRuntime>(*_app)) {}

SceneHost::SceneHost(const Engine::ApplicationOptions& options)
    : _app(std::make_unique<Engine::Application>(options)), _runtime(std::make_unique<Engine::EngineRuntime>(*_app)) {}

SceneHost::~SceneHost() {
    _runtime.reset();
    _app.reset();
}

}  // namespace TestSupport
