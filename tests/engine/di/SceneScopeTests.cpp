/*
 * Checks how dependency scopes behave inside a live scene graph: building as the component is
 * added, finding a parent, injecting components and releasing services when a scene is replaced.
 * The fixtures register Service under different names, so a test can tell which scope supplied an
 * instance. Services and components append to the shared g_journal as they are made, injected,
 * woken, booted or destroyed, and the tests compare that list in exact order. The list is emptied
 * before each test body and again between the phases of the longest test.
 */
#include "engine/core/Log.h"
#include "engine/di/LifetimeScope.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/SceneHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Component;
using Engine::ContainerBuilder;
using Engine::GameObject;
using Engine::LifetimeScope;
using Engine::Resolver;
using Engine::Scope;
using testing::ElementsAre;

namespace {

std::vector<std::string> g_journal;

struct Service {
    using Inject = Engine::Deps<std::string>;
    // The parameter hides the member and has already been moved from when the body runs, so the
    // journal line has to read this->name.
    explicit Service(std::string name) : name(std::move(name)) { g_journal.push_back(this->name + " made"); }
    ~Service() { g_journal.push_back(name + " gone"); }
    std::string name;
};

struct IBoot {
    virtual ~IBoot() = default;
    virtual void Boot() = 0;
};

class Bootstrapper : public Component, public IBoot {
public:
    // Asks the resolver it is handed, so under LevelScope it gets the level's service even though
    // the parent scope registers one too.
    void Construct(Resolver& resolver) override {
        _service = resolver.Resolve<Service>();
        g_journal.push_back("bootstrapper injected with " + _service->name);
    }
    void Boot() override { g_journal.push_back("boot"); }

private:
    std::shared_ptr<Service> _service;
};

// Lives on a new object that survives scene loads; must have its fields before it wakes.
class PauseHandler : public Component {
public:
    void Construct(Resolver& resolver) override { service = resolver.Resolve<Service>(); }
    // The text depends on order: it says "injected" only if Construct filled the field before
    // Awake ran.
    void Awake() override { g_journal.push_back(service ? "handler awake, injected" : "handler awake, empty"); }
    std::shared_ptr<Service> service;
};

// Building this scope makes the handler, whose Construct asks for the Service, so the service is
// journalled before the handler wakes.
class RootScope : public LifetimeScope {
protected:
    void Configure(ContainerBuilder& builder) override {
        builder.Register<Service>().WithParameter<std::string>(std::string("project service"));
        builder.RegisterComponentOnNewGameObject<PauseHandler>("PauseHandler");
    }
};

class LevelScope : public LifetimeScope {
protected:
    void Configure(ContainerBuilder& builder) override {
        builder.Register<Service>().WithParameter<std::string>(std::string("level service"));
        // Finds a component already in the scene instead of making one, so the build fails if
        // there is none. As<IBoot> is what lets the callback below collect it through ResolveAll.
        builder.RegisterComponentInHierarchy<Bootstrapper>().As<IBoot>().AsSelf();
        builder.RegisterBuildCallback([](Resolver& r) {
            for (auto& boot : r.ResolveAll<IBoot>()) boot->Boot();
        });
    }
    LifetimeScope* FindParent() override { return LifetimeScope::Find<RootScope>(); }
};

class Receiver : public Component {
public:
    // TryResolve leaves the field null when no Service is registered, where Resolve would throw.
    void Construct(Resolver& resolver) override { service = resolver.TryResolve<Service>(); }
    std::shared_ptr<Service> service;
};

// Registered in none of the scopes here, so Needy's Construct throws and its Awake must not follow
// in a scope build.
struct Missing {};
class Needy : public Component {
public:
    void Construct(Resolver& resolver) override { resolver.Resolve<Missing>(); }
    void Awake() override { g_journal.push_back("needy awake"); }
};

class BrokenScope : public LifetimeScope {
protected:
    void Configure(ContainerBuilder& builder) override { builder.RegisterComponentOnNewGameObject<Needy>("Needy"); }
};

class SceneScopes : public testing::Test {
protected:
    SceneScopes() { g_journal.clear(); }
    TestSupport::SceneHost host;
};

}  // namespace

TEST_F(SceneScopes, ASceneScopeBuildsWhenCreatedUnderTheProjectScopeAndGoesWithItsScene) {
    auto& scenes = host.Scenes();
    scenes.RegisterScene("Scenes/Level.scene", [](Engine::Scene) {
        // Created ahead of the scope, so the hierarchy lookup finds it whenever the scope builds.
        GameObject::Create("Boot")->AddComponent<Bootstrapper>();
        GameObject::Create("LevelScope")->AddComponent<LevelScope>();
    });
    scenes.RegisterScene("Scenes/Next.scene", [](Engine::Scene) { GameObject::Create("Empty"); });
    scenes.SetBuildList({"Scenes/Level.scene", "Scenes/Next.scene"});

    GameObject* projectObject = GameObject::Create("ProjectScope");
    // Keeps the project scope alive across both loads below; the level scope needs it as its
    // parent.
    projectObject->DontDestroyOnLoad();
    auto* project = projectObject->AddComponent<RootScope>();
    ASSERT_TRUE(project->IsBuilt());
    EXPECT_THAT(g_journal, ElementsAre("project service made", "handler awake, injected"));
    auto* handler = scenes.FindObjectOfType<PauseHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetGameObject().Name(), "PauseHandler");
    EXPECT_EQ(project->GetResolver().Resolve<PauseHandler>().get(), handler);

    g_journal.clear();
    scenes.LoadSceneImmediate(0);
    auto* level = scenes.FindObjectOfType<LevelScope>();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->IsBuilt());
    EXPECT_EQ(level->GetResolver().Parent(), &project->GetResolver());
    // ElementsAre rejects extra entries, so this also proves that the level made no second handler
    // or project service.
    EXPECT_THAT(g_journal, ElementsAre("level service made", "bootstrapper injected with level service", "boot"));

    g_journal.clear();
    // Held weakly, so that the test itself does not keep the resolver alive past its scene.
    std::weak_ptr<Resolver> levelResolver = level->GetScope().WeakResolver();
    auto load = scenes.LoadSceneAsync(1);
    // Capped at ten steps, so a load that never finishes fails the next assertion instead of
    // hanging.
    for (int i = 0; i < 10 && !load->IsDone(); ++i) host.Step();
    ASSERT_TRUE(load->IsDone());
    // The Bootstrapper shares ownership of the service, so this entry appears only after the
    // component has let go as well. The project service must not be listed.
    EXPECT_THAT(g_journal, ElementsAre("level service gone"));
    EXPECT_TRUE(levelResolver.expired());
    Engine::Ref<PauseHandler> survivor(handler);
    EXPECT_TRUE(survivor.IsAlive());
    EXPECT_EQ(project->GetResolver().Resolve<Service>()->name, "project service");
}

TEST_F(SceneScopes, AScopeThatCannotBuildIsLoggedAndStaysUnbuilt) {
    Engine::LogCapture log;
    // The scene has a LevelScope but no Bootstrapper, so the hierarchy registration cannot be met.
    host.Scenes().RegisterScene("Scenes/Bare.scene",
                                [](Engine::Scene) { GameObject::Create("LevelScope")->AddComponent<LevelScope>(); });
    host.Scenes().SetBuildList({"Scenes/Bare.scene"});
    host.Scenes().LoadSceneImmediate(0);

    auto* level = host.Scenes().FindObjectOfType<LevelScope>();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->IsBuilt());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception, "No 'Bootstrapper' component in the scene 'Bare'."));

    // AddComponent still returns the scope: the build error is logged, not thrown to the caller.
    auto* broken = GameObject::Create("Broken")->AddComponent<BrokenScope>();
    EXPECT_FALSE(broken->IsBuilt());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception,
                             "Cannot resolve 'Missing' for 'Needy': nothing is registered under it."));
    EXPECT_EQ(host.Scenes().FindObjectOfType<Needy>(true), nullptr) << "no half-made object is left";
    // An empty journal also shows that the level's Service was never constructed.
    EXPECT_TRUE(g_journal.empty()) << "nothing woke without its dependencies";
}

TEST_F(SceneScopes, ASubtreeIsInjectedFromTheChosenResolver) {
    ContainerBuilder rootBuilder;
    rootBuilder.Register<Service>().WithParameter<std::string>(std::string("root"));
    Scope root = Scope::Build(std::move(rootBuilder));
    // Registers the same type as the root, so the name shows which of the two registrations
    // answered.
    Scope child = root.CreateChild(
        [](ContainerBuilder& b) { b.Register<Service>().WithParameter<std::string>(std::string("child")); });

    GameObject* element = GameObject::Create("Element");
    auto* top = element->AddComponent<Receiver>();
    GameObject* inner = GameObject::Create("Inner", element);
    // Makes Deep inactive through its parent, to show that injection walks the whole subtree
    // whatever its active state.
    inner->SetActive(false);
    auto* deep = GameObject::Create("Deep", inner)->AddComponent<Receiver>();
    auto* outside = GameObject::Create("Outside")->AddComponent<Receiver>();

    child.GetResolver().InjectGameObject(*element);
    ASSERT_NE(top->service, nullptr);
    ASSERT_NE(deep->service, nullptr) << "inactive objects are injected too";
    EXPECT_EQ(top->service->name, "child");
    // Pointer equality: both receivers share the child scope's one instance, not two services of
    // the same name.
    EXPECT_EQ(deep->service, top->service);
    EXPECT_EQ(outside->service, nullptr);

    GameObject* needy = GameObject::Create("Needy");
    needy->AddComponent<Needy>();
    // Caught by hand because the message is compared as well; ADD_FAILURE covers the case where
    // nothing is thrown.
    try {
        root.GetResolver().InjectGameObject(*needy);
        ADD_FAILURE() << "nothing thrown";
    } catch (const Engine::ResolveException& error) {
        EXPECT_STREQ(error.what(), "Cannot resolve 'Missing' for 'Needy': nothing is registered under it.");
    }
}

// With two registrations of one type the later wins, so Resolve gives second. Once that is
// destroyed, single lookups do not fall back to first: TryResolve gives null and Resolve throws,
// while ResolveAll skips the dead entry and returns just first.
TEST_F(SceneScopes, ADestroyedComponentCountsAsNone) {
    auto* first = GameObject::Create("First")->AddComponent<Receiver>();
    auto* second = GameObject::Create("Second")->AddComponent<Receiver>();
    ContainerBuilder builder;
    builder.RegisterComponent(first);
    builder.RegisterComponent(second);
    Scope scope = Scope::Build(std::move(builder));
    Resolver& r = scope.GetResolver();
    EXPECT_EQ(r.Resolve<Receiver>().get(), second);

    GameObject::DestroyImmediate(&second->GetGameObject());
    EXPECT_EQ(r.TryResolve<Receiver>(), nullptr);
    EXPECT_THROW(r.Resolve<Receiver>(), Engine::ResolveException);
    auto all = r.ResolveAll<Receiver>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().get(), first);
}
