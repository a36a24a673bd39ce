/*
 * Drives components frame by frame through a test host and compares the exact order of their
 * callbacks with expected lines. Recorder appends "label:callback" to a shared log, and Take hands
 * that log over and empties it, so an expectation covers only what happened since the previous
 * Take. Some calls run callbacks before they return, others only take effect during the next
 * host.Step, and where a Take stands relative to a Step is what tells the two apart.
 */
#include "engine/scene/GameObject.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Component;
using Engine::GameObject;
using Engine::Ref;

namespace {

// Global because callbacks have no link to the fixture. SetUp empties it, so lines left by an
// earlier test cannot leak into the next one.
std::vector<std::string> g_log;

class Recorder : public Component {
public:
    explicit Recorder(std::string name = "r") : label(std::move(name)) {}
    std::string label;
    int value = 0;
    // Starts at -1 while value starts at 0, so a test can tell "Awake has not run" (-1) from
    // "Awake ran before value was set" (0).
    int valueSeenInAwake = -1;

protected:
    void Awake() override {
        valueSeenInAwake = value;
        Log("Awake");
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Log(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    // Reads label at the moment of the callback, so a label assigned after AddComponent shows only
    // in later lines.
    void Log(const char* what) { g_log.push_back(label + ":" + what); }
};

// Spawns a new recorder during its first Update.
class Spawner : public Component {
public:
    Ref<Recorder> spawned;

protected:
    void Update() override {
        // The handle doubles as the once-only flag: it is null in the first Update and set from
        // then on. If the spawned recorder were destroyed, Get would return null again and the
        // next Update would add another.
        if (spawned.Get()) return;
        spawned = GetGameObject().AddComponent<Recorder>("spawned");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    std::vector<std::string> Take() {
        auto out = g_log;
        g_log.clear();
        return out;
    }
    TestSupport::SceneHost host;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, CallbacksFollowEnableDisableAndDestroy) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    // On an active object both callbacks run inside AddComponent, before any frame. Start waits
    // for the first Step.
    EXPECT_EQ(Take(), (Lines{"r:Awake", "r:OnEnable"}));

    host.Step();
    EXPECT_EQ(Take(), (Lines{"r:Start", "r:Update", "r:LateUpdate"}));
    host.Step();
    EXPECT_EQ(Take(), (Lines{"r:Update", "r:LateUpdate"}));

    go->SetActive(false);
    host.Step();
    go->SetActive(true);
    // One Take spans all three calls: the Step in between adds no line while the object is
    // inactive, and reactivation brings OnEnable without a second Awake or Start.
    EXPECT_EQ(Take(), (Lines{"r:OnDisable", "r:OnEnable"}));

    GameObject::Destroy(go);
    EXPECT_TRUE(Take().empty());  // deferred
    host.Step();
    // The doomed object still gets its full last frame, and the teardown callbacks come after
    // LateUpdate.
    EXPECT_EQ(Take(), (Lines{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsWaitForTheirCallbacks) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", parent);
    // The child's own flag stays true, but the inactive parent holds back even Awake.
    auto* r = child->AddComponent<Recorder>();
    host.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    r->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"r:Awake"}));  // awake even while disabled, but not enabled
    host.Step();
    EXPECT_TRUE(Take().empty());

    // OnEnable fires inside the call. Start was never run while the component was disabled, so it
    // is still owed and comes with the next frame.
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"r:OnEnable"}));
    host.Step();
    EXPECT_EQ(Take(), (Lines{"r:Start", "r:Update", "r:LateUpdate"}));

    // An object that never became active is destroyed without any callback.
    GameObject* dormant = GameObject::Create("Dormant");
    dormant->SetActive(false);
    dormant->AddComponent<Recorder>()->label = "d";
    GameObject::DestroyImmediate(dormant);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    GameObject* go = GameObject::Create("A");
    auto* spawner = go->AddComponent<Spawner>();
    host.Step();
    // The recorder is created in the middle of the frame's Update. It wakes at once, yet gets no
    // Start, Update or LateUpdate until the following Step.
    EXPECT_EQ(Take(), (Lines{"spawned:Awake", "spawned:OnEnable"}));
    host.Step();
    EXPECT_EQ(Take(), (Lines{"spawned:Start", "spawned:Update", "spawned:LateUpdate"}));
    EXPECT_TRUE(spawner->spawned.IsAlive());
}

TEST_F(LifecycleTest, BuildScopeDelaysAwakeUntilFieldsAreSet) {
    Recorder* r = nullptr;
    {
        // While the scope is open, components added to an active object do not wake. Leaving the
        // block runs Awake and then OnEnable, so fields set inside it are visible to Awake.
        Engine::SceneManager::BuildScope scope(host.Scenes());
        GameObject* go = GameObject::Create("Built");
        r = go->AddComponent<Recorder>();
        r->value = 42;
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_EQ(Take(), (Lines{"r:Awake", "r:OnEnable"}));
    EXPECT_EQ(r->valueSeenInAwake, 42);
}

TEST_F(LifecycleTest, HandlesDieWithTheirObjectAndNeverDangle) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    Ref<GameObject> parentRef = parent;
    Ref<Recorder> childComponent = child->AddComponent<Recorder>();
    // A handle to the base type made from a handle to the derived type follows the same component
    // and dies with it.
    Ref<Component> asBase = childComponent;
    Ref<Engine::Transform> childTransform = &child->GetTransform();

    GameObject::Destroy(parent);
    EXPECT_TRUE(parentRef.IsAlive()) << "a deferred destroy waits for the end of the frame";
    host.Step();
    for (bool alive : {parentRef.IsAlive(), childComponent.IsAlive(), asBase.IsAlive(), childTransform.IsAlive()}) {
        EXPECT_FALSE(alive);
    }
    EXPECT_EQ(childComponent.Get(), nullptr);
    EXPECT_TRUE(childComponent == nullptr);
    // Get returns null for a dead handle, whereas the arrow operator throws.
    EXPECT_THROW((void)childComponent->value, Engine::MissingReferenceError);
    GameObject::Destroy(parentRef.Get());  // destroying a dead handle is a no-op

    GameObject* solo = GameObject::Create("Solo");
    Ref<Recorder> soloRecorder = solo->AddComponent<Recorder>();
    // Given a component, this removes just that component: solo stays usable, and the lookup below
    // finds no Recorder on it.
    GameObject::DestroyImmediate(soloRecorder.Get());
    EXPECT_FALSE(soloRecorder.IsAlive());
    EXPECT_EQ(solo->GetComponent<Recorder>(), nullptr);
    // Only the last line is checked, since the log still holds everything from the parent and
    // child above.
    EXPECT_EQ(Take().back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, DestroyingFromOwnCallbackIsSafe) {
    class SelfDestruct : public Component {
    protected:
        // Destroy only schedules the removal, so Update returns into a component that still
        // exists. The object is gone by the end of the same Step.
        void Update() override { GameObject::Destroy(&GetGameObject()); }
        void OnDestroy() override { g_log.push_back("gone"); }
    };
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref = go;
    go->AddComponent<SelfDestruct>();
    host.Step();
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(Take(), (Lines{"gone"}));
}

TEST_F(LifecycleTest, PauseAndQuitReachAwakeComponentsOfActiveObjects) {
    GameObject::Create("A")->AddComponent<Recorder>();
    GameObject* hidden = GameObject::Create("B");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>()->label = "hidden";
    // Drops the Awake and OnEnable lines of the setup, so that only application events are
    // compared below.
    Take();
    host.App().SetPaused(true);
    host.App().SetPaused(false);
    // The hidden recorder never woke, so it hears neither event.
    EXPECT_EQ(Take(), (Lines{"r:Pause(true)", "r:Pause(false)"}));
    host.App().Shutdown();
    // Shutdown announces a pause before quitting, although the application had just been resumed.
    EXPECT_EQ(Take(), (Lines{"r:Pause(true)", "r:Quit"}));
}

TEST_F(LifecycleTest, TeardownOfTheWorldDestroysEverythingWithCallbacks) {
    GameObject::Create("A")->AddComponent<Recorder>();
    GameObject* survivor = GameObject::Create("S");
    survivor->DontDestroyOnLoad();
    survivor->AddComponent<Recorder>()->label = "s";
    Take();
    host.DestroyScenes();
    // Objects of the ordinary scene go first and those marked DontDestroyOnLoad after them, each
    // with OnDisable before OnDestroy.
    EXPECT_EQ(Take(), (Lines{"r:OnDisable", "r:OnDestroy", "s:OnDisable", "s:OnDestroy"}));
}

}  // namespace
