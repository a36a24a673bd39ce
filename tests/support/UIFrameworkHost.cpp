/*
 * Gives UI tests a running UI system without a real game scene: building sets up the container,
 * the event log, a camera and the UI system, and Initialize then starts that system. Templates and
 * configuration entries can be added between the two steps, because nothing reads the
 * configuration before Initialize. Everything hangs off one scope, which supplies the injected
 * services.
 */
#include "support/UIFrameworkHost.h"

#include <SDL.h>

// Out of the header: every UI test includes it, and the container and component templates these bodies
// use would otherwise be compiled again in each of them.
namespace TestSupport {

void UIEventLog::SubscribeTo(ZAV::Runtime::Core::EventBus& bus) {
    bus.Subscribe<ZAV::Runtime::Core::IScreenOpenedHandler>(this);
    bus.Subscribe<ZAV::Runtime::Core::IPopupOpenedHandler>(this);
    bus.Subscribe<ZAV::Runtime::Core::IPopupClosedHandler>(this);
    bus.Subscribe<ZAV::Runtime::Core::IOverlayOpenedHandler>(this);
    bus.Subscribe<ZAV::Runtime::Core::IOverlayClosedHandler>(this);
    bus.Subscribe<ZAV::Runtime::Core::IButtonClickedHandler>(this);
}

UIFrameworkHost::UIFrameworkHost() {
    Build();
}

UIFrameworkHost::UIFrameworkHost(const Engine::ApplicationOptions& options) : SceneHost(options) {
    Build();
}

UIFrameworkHost::~UIFrameworkHost() {
    // Scenes go first, so components are destroyed while the scope that injected them still
    // exists.
    DestroyScenes();
    _scope.reset();
}

void UIFrameworkHost::Build() {
    // Input queued before this host was built is dropped, so a test starts with none.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    Engine::ContainerBuilder builder;
    builder.RegisterInstance(bus).AsSelf();
    _scope = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
    eventLog.SubscribeTo(*bus);

    auto* eye = Engine::GameObject::Create("UICamera");
    camera = eye->AddComponent<Engine::Camera>();
    config = std::make_shared<ZAV::Runtime::Services::UIConfig>();
    templates = std::make_shared<Engine::TemplateRegistry>();
    factory = std::make_shared<ZAV::Runtime::Services::UIElementFactory>(_scope->WeakResolver().lock(), sceneResolvers);
    auto* systemObject = Engine::GameObject::Create("UISystem");
    system = systemObject->AddComponent<ZAV::Runtime::Services::UISystem>();
    // Injection needs both the finished scope and the component added above.
    _scope->GetResolver().InjectGameObject(*systemObject);
    system->ConfigureTemplates(templates);
}

void UIFrameworkHost::Initialize() {
    // Fills the configuration's maps, so it comes before the system receives the configuration.
    config->OnEnable();
    system->Initialize(config, camera, factory);
}

}  // namespace TestSupport
