/*
 * Exercises an object pool against a live scene host, reading its result through returned
 * pointers, its counts and captured log text. The fixture loads an empty scene first, then each
 * test initializes the pool with a template, takes copies out and sends them back, drops them or
 * destroys them behind the pool's back. Misuse is expected to log an error or warning and leave
 * the counts as they were, so the tests compare both. Destruction is followed by a host step
 * before its effects are checked.
 */
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "scenes/ObjectPoolService.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

using namespace ZAV::Runtime::Services;
using Engine::GameObject;
using Engine::LogKind;

namespace {

class PoolTest : public ::testing::Test {
protected:
    // The scene is registered and listed before it is loaded, because the load names it by its
    // index in the build list. Members are built before this body runs, so the pool already exists
    // but is not yet initialized.
    PoolTest() {
        host.Scenes().RegisterScene("Scenes/Pool.scene", [](Engine::Scene) {});
        host.Scenes().SetBuildList({"Scenes/Pool.scene"});
        host.Scenes().LoadSceneImmediate(0);
    }
    std::shared_ptr<Engine::Template> MakeTemplate(const char* name = "Coin") {
        return std::make_shared<Engine::Template>(name, [](GameObject& root) { GameObject::Create("Child", &root); });
    }

    // Members are destroyed in reverse order, so the pool and the log capture go before the host
    // that runs the scene.
    TestSupport::SceneHost host;
    Engine::LogCapture log;
    ObjectPoolService pool;
};

}  // namespace

TEST_F(PoolTest, HandsOutCopiesInCreationOrderAndGrowsByOneBatch) {
    int initialized = 0;
    pool.Initialize(MakeTemplate(), nullptr, "Coins", 3, 2, false, [&](GameObject&) { ++initialized; });
    pool.Initialize(MakeTemplate("Other"), nullptr, "Other", 5, 5);
    EXPECT_TRUE(log.Contains(LogKind::Log, "[ObjectPoolService] Pool initialized with 3 objects."));
    ASSERT_NE(pool.Container(), nullptr);
    EXPECT_EQ(pool.Container()->Name(), "Coins");
    ASSERT_EQ(pool.ObjectCount(), 3) << "a second initialize changes nothing";
    // This vector is a copy taken before any object is handed out, so it keeps the creation order
    // to compare with later.
    std::vector<GameObject*> made = pool.Container()->Children();
    for (GameObject* copy : made) EXPECT_FALSE(copy->ActiveSelf());

    std::vector<GameObject*> taken;
    // Three requests use up the initial copies. The fourth finds none and adds a batch of 2, which
    // makes 5 objects with 1 still inactive, and the callback has then run 5 times.
    for (int i = 0; i < 4; ++i) taken.push_back(pool.GetObject());
    EXPECT_EQ(std::vector<GameObject*>(taken.begin(), taken.begin() + 3), made);
    EXPECT_EQ(taken[3]->Name(), "Coin(Clone)");
    EXPECT_TRUE(taken[3]->ActiveInHierarchy());
    EXPECT_EQ(pool.ObjectCount(), 5);
    EXPECT_EQ(pool.InactiveCount(), 1);
    EXPECT_EQ(initialized, 5);
}

TEST_F(PoolTest, ReturnsRemovesAndRejectsWithOneError) {
    pool.Initialize(MakeTemplate(), nullptr, "Coins", 2, 1);
    GameObject* a = pool.GetObject();
    GameObject* b = pool.GetObject();
    pool.ReturnObject(a);
    EXPECT_EQ(pool.InactiveCount(), 1);
    // The object is already inactive, so this second return must not raise the count from 1 to 2;
    // otherwise one copy could be handed out twice.
    pool.ReturnObject(a);
    EXPECT_TRUE(
        log.Contains(LogKind::Error, "[ObjectPoolService] : obj is not managed by the pool or is already inactive."));
    EXPECT_EQ(pool.InactiveCount(), 1);
    pool.ReturnObject(nullptr);
    EXPECT_EQ(log.Messages(LogKind::Error).back(), "[ObjectPoolService] : obj can not be null");

    pool.Remove(a);  // inactive: the count drops
    EXPECT_EQ(pool.InactiveCount(), 0);
    pool.Remove(b);  // active: the count stays
    EXPECT_EQ(pool.InactiveCount(), 0);
    EXPECT_EQ(pool.ObjectCount(), 0);
    GameObject* stranger = GameObject::Create("Stranger");
    pool.Remove(stranger);
    EXPECT_EQ(log.Messages(LogKind::Error).back(), "Object is not managed by the pool or is already inactive.");
    // A refused removal must leave the foreign object alone, even after the host has stepped.
    host.Step();
    EXPECT_FALSE(stranger->IsDestroying());
}

TEST_F(PoolTest, DestroyedCopiesAndContainersAreReplaced) {
    pool.Initialize(MakeTemplate(), nullptr, "Coins", 2, 1);
    GameObject::Destroy(pool.Container()->Children()[0]);
    host.Step();
    EXPECT_EQ(pool.ObjectCount(), 2) << "counted until the next search";
    // The search meets the destroyed copy first, drops it and hands out the surviving one, so the
    // total falls from 2 to 1 without growing.
    GameObject* copy = pool.GetObject();
    EXPECT_EQ(pool.ObjectCount(), 1);
    EXPECT_EQ(pool.InactiveCount(), 0);

    // The handed-out copy lives elsewhere while its container goes.
    copy->SetParent(nullptr, true);
    GameObject::Destroy(pool.Container());
    host.Step();
    // With its container gone, the pool makes a new one on return, under the default name and not
    // the "Coins" given at initialization.
    pool.ReturnObject(copy);
    ASSERT_NE(pool.Container(), nullptr);
    EXPECT_EQ(pool.Container()->Name(), IObjectPoolService::DEFAULT_CONTAINER_NAME);
    EXPECT_EQ(copy->Parent(), pool.Container());
    EXPECT_FALSE(copy->ActiveSelf());
}

TEST_F(PoolTest, GetObjectAtPlacesTheCopyAndKeepsItsRotationWhenNoneIsGiven) {
    pool.Initialize(MakeTemplate(), nullptr, "Coins", 1, 1);
    GameObject* first = pool.Container()->Children()[0];
    Engine::Quaternion turned = Engine::Quaternion::Euler(0, 0, 90);
    // A turn of 90 degrees gives z of about 0.707, so a rotation reset to identity, with z at 0,
    // would be noticed below.
    first->GetTransform().SetRotation(turned);
    GameObject* copy = pool.GetObjectAt({1, 2, 3});
    ASSERT_EQ(copy, first);
    EXPECT_EQ(copy->GetTransform().Position().x, 1.f);
    EXPECT_EQ(copy->GetTransform().Position().z, 3.f);
    EXPECT_NEAR(copy->GetTransform().Rotation().z, turned.z, 1e-6);
    // The only copy is out, so the next request depends on the batch size. The zero is reported as
    // an error, and the request then yields null.
    pool.SetBatchSize(0);
    EXPECT_EQ(log.Messages(LogKind::Error).back(), "[ObjectPoolService] : _batchSize must be greater than zero");
    EXPECT_EQ(pool.GetObject(), nullptr) << "a dry pool with no batch gives nothing";
}

TEST_F(PoolTest, TakesBackOnlyItsOwnObjectsAndGivesNothingBeforeInitialize) {
    EXPECT_EQ(pool.GetObject(), nullptr);
    EXPECT_EQ(pool.GetObjectAt({1.f, 2.f, 3.f}), nullptr);
    EXPECT_EQ(log.Messages(LogKind::Error).back(),
              "[ObjectPoolService] : the pool is not initialized; call Initialize before taking objects from it.");

    pool.Initialize(MakeTemplate(), nullptr, "Coins", 1, 1);
    GameObject* stranger = GameObject::Create("Stranger");
    pool.ReturnObject(stranger);
    EXPECT_TRUE(
        log.Contains(LogKind::Warning, "[ObjectPoolService] Stranger was not made by this pool and is not taken in."));
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->Parent(), nullptr);
    EXPECT_EQ(pool.InactiveCount(), 1);
    // The pool's own copy still comes out, not the stranger.
    GameObject* copy = pool.GetObject();
    EXPECT_NE(copy, stranger);
    EXPECT_EQ(copy->Parent(), pool.Container());
}
