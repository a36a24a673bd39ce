/*
 * Checks how resource handles are shared, counted and returned, with a fake provider that records
 * loads and unloads. Acquires of one id share a single load and handle, each success adds a
 * reference, and the release that brings the count to zero unloads the asset. Several tests switch
 * the provider to manual completion so that a second acquire or a stale release falls inside a
 * pending load. The last tests cover the scope that collects handles and returns them together,
 * and warmup, which keeps nothing.
 */
#include "engine/core/Log.h"
#include "scenes/ResourceManager.h"
#include "scenes/ResourceScope.h"
#include "support/FakeResourceProvider.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ZAV::Runtime::Services;
using Engine::AssetType;
using Engine::LogKind;
using Handle = std::shared_ptr<IResourceHandle>;

namespace {

class ResourceManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<TestSupport::FakeResourceProvider> provider = std::make_shared<TestSupport::FakeResourceProvider>();
    ResourceManager manager{provider};
    Engine::LogCapture log;

    // Usable only while the provider completes loads immediately: a pending load would fail the
    // completion check. The returned handle carries one reference that the test has to account
    // for.
    Handle Acquire(const char* id, ResourceType type = AssetType::Json) {
        auto task = manager.AcquireAsync(id, type);
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }
    void Release(const Handle& handle) { EXPECT_TRUE(manager.ReleaseAsync(handle).IsCompleted()); }
};

// Turns a stored type conflict into text that can be compared. Only logic errors are caught;
// another kind of exception escapes and fails the test.
std::string ErrorOf(Engine::Task<Handle>& task) {
    try {
        task.GetResult();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST_F(ResourceManagerTest, OverlappingAcquiresShareOneLoadAndTheLastReleaseUnloads) {
    provider->immediate = false;
    auto first = manager.AcquireAsync("a", AssetType::Json);
    // This request arrives while the first is pending, so it waits on that load. The provider sees
    // one load, yet each caller ends up owning one reference, which makes 2.
    auto second = manager.AcquireAsync("a", AssetType::Json);
    EXPECT_EQ(provider->loads, (std::vector<std::string>{"a"}));
    provider->Finish("a");
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    Handle handle = first.GetResult();
    ASSERT_TRUE(handle);
    EXPECT_EQ(second.GetResult(), handle);
    EXPECT_EQ(handle->ReferenceCount(), 2);
    EXPECT_EQ(*std::static_pointer_cast<std::string>(handle->Asset().Object), "a");

    // The first release lowers the count from 2 to 1 and must not unload, because the other caller
    // still holds the asset.
    Release(handle);
    EXPECT_TRUE(provider->unloads.empty());
    Release(handle);
    EXPECT_EQ(provider->unloads, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(manager.IsLoaded("a"));

    provider->immediate = true;
    Handle again = Acquire("a");
    // The old handle is still alive here, so the new one cannot occupy the same address and the
    // comparison is meaningful.
    EXPECT_NE(again, handle) << "a new load gives a new handle";
    EXPECT_EQ(provider->loads.size(), 2u);
    // Matching by id alone would take the new load's only reference and unload an asset in use.
    // The count must stay at 1.
    Release(handle);  // stale: from the earlier load
    EXPECT_EQ(again->ReferenceCount(), 1);
    EXPECT_EQ(provider->unloads.size(), 1u);
}

TEST_F(ResourceManagerTest, StaleReleaseDuringANewLoadChangesNothing) {
    Handle old = Acquire("a");
    Release(old);
    provider->immediate = false;
    auto loading = manager.AcquireAsync("a", AssetType::Json);
    auto waiter = manager.AcquireAsync("a", AssetType::Json);
    // The old handle shares its id with the pending load but must not cancel a reference of either
    // requester, so the count is 2 once the load ends.
    Release(old);
    provider->Finish("a");
    EXPECT_EQ(loading.GetResult()->ReferenceCount(), 2);
}

TEST_F(ResourceManagerTest, TypeConflictsThrowAndLeaveTheIdAlone) {
    Handle texture = Acquire("t", AssetType::Texture);
    auto asSprite = manager.AcquireAsync("t", AssetType::Sprite);
    EXPECT_EQ(ErrorOf(asSprite), "Resource id t is already loaded with a different asset type.");
    auto asAny = manager.AcquireAsync("t", std::nullopt);
    EXPECT_EQ(ErrorOf(asAny), "Resource id t is already loaded with a different asset type.")
        << "the type test is exact";
    EXPECT_EQ(texture->ReferenceCount(), 1);

    provider->immediate = false;
    auto loader = manager.AcquireAsync("x", AssetType::Texture);
    // A conflict with a pending load is reported through the task once the load has finished. The
    // refused request adds no reference, so the loader's handle stays at 1.
    auto other = manager.AcquireAsync("x", AssetType::Sprite);
    provider->Finish("x", AssetType::Texture);
    EXPECT_EQ(ErrorOf(other), "Resource id x is already loading with a different asset type.");
    EXPECT_EQ(loader.GetResult()->ReferenceCount(), 1);

    // There is no asset whose type could be compared when the load fails, so the Sprite request
    // gets null here instead of the exception seen above.
    provider->missing = {"y"};
    auto yLoader = manager.AcquireAsync("y", AssetType::Texture);
    auto yOther = manager.AcquireAsync("y", AssetType::Sprite);
    provider->Finish("y");
    EXPECT_EQ(yOther.GetResult(), nullptr) << "a failed load gives null to every waiter, without a type test";
}

TEST_F(ResourceManagerTest, AFailedLoadLogsOnceAndIsRetried) {
    provider->missing = {"gone"};
    EXPECT_EQ(Acquire("gone", AssetType::Sprite), nullptr);
    EXPECT_EQ(
        log.Messages(LogKind::Error),
        (std::vector<std::string>{"[ResourceManager] Failed to load asset 'display:gone' (sprite) for id 'gone'."}));
    // The failure is not remembered: once the id can be found, the next acquire goes to the
    // provider again, which makes 2 loads.
    provider->missing.clear();
    EXPECT_NE(Acquire("gone", AssetType::Sprite), nullptr);
    EXPECT_EQ(provider->loads.size(), 2u);
}

TEST_F(ResourceManagerTest, ANullResultThatTheProviderHoldsIsUnloadedWhenDiscarded) {
    provider->nullResults = {"empty"};
    EXPECT_EQ(Acquire("empty"), nullptr);
    // The provider counts the empty result as held, so the manager has to unload it even though
    // the caller receives no handle.
    EXPECT_EQ(provider->unloads, std::vector<std::string>{"empty"});
    EXPECT_TRUE(provider->held.empty());
    EXPECT_FALSE(manager.IsLoaded("empty"));
}

TEST_F(ResourceManagerTest, AThrowingLoadReachesTheLoaderAndEveryWaiter) {
    provider->immediate = false;
    auto loader = manager.AcquireAsync("boom", AssetType::Json);
    auto waiter = manager.AcquireAsync("boom", AssetType::Json);
    // The completion source is copied out of the pending map, so it stays valid even if the map
    // entry goes away on completion.
    auto source = provider->pending.at("boom");
    source.TrySetException(std::make_exception_ptr(std::runtime_error("disk")));
    EXPECT_THROW(loader.GetResult(), std::runtime_error);
    EXPECT_THROW(waiter.GetResult(), std::runtime_error);
    EXPECT_FALSE(manager.IsLoaded("boom"));
}

TEST_F(ResourceManagerTest, ScopeReleasesInOrderAndEmptiesFirst) {
    Handle global = Acquire("g");
    Handle shared = Acquire("s");
    // The count for "s" is now 2 with only one handle going into the scope. Releasing the scope
    // therefore leaves it at 1 and unloads just "g" and "u".
    Acquire("s");  // a second holder outside the scope
    ResourceScope scope;
    scope.AddHandle(global, "Global");
    scope.AddHandle(nullptr);
    scope.AddHandle(shared);
    scope.AddHandle(Acquire("u"));
    // Four handles were offered, but the null one is ignored, so three entries remain.
    EXPECT_EQ(scope.Entries().size(), 3u);
    EXPECT_TRUE(scope.ReleaseAsync(manager).IsCompleted());
    EXPECT_TRUE(scope.Entries().empty());
    EXPECT_EQ(provider->unloads, (std::vector<std::string>{"g", "u"}));
    EXPECT_EQ(shared->ReferenceCount(), 1);
    // The scope is already empty, so a second release gives nothing back twice and the unload
    // count stays at 2.
    EXPECT_TRUE(scope.ReleaseAsync(manager).IsCompleted());
    EXPECT_EQ(provider->unloads.size(), 2u);
}

TEST_F(ResourceManagerTest, WarmupLoadsAndUnloadsNewIdsOnly) {
    Handle held = Acquire("held", std::nullopt);
    // An id already held is left alone, keeping its single reference. A new one is loaded and
    // unloaded again, so warmup itself holds nothing afterwards.
    EXPECT_TRUE(manager.WarmupAsync({"held", "fresh"}).IsCompleted());
    EXPECT_EQ(provider->loads, (std::vector<std::string>{"held", "fresh"}));
    EXPECT_EQ(provider->unloads, (std::vector<std::string>{"fresh"}));
    EXPECT_EQ(held->ReferenceCount(), 1);
}

TEST(ResourceScopeTest, EveryHandleGoesBackAndTheFirstFailureIsRethrownAfterwards) {
    // Releases of "b" and "c" fail; "a" and "d" must go back all the same.
    struct FailingManager : IResourceManager {
        std::vector<std::string> released;
        Engine::Task<Handle> AcquireAsync(const ResourceId&, ResourceType) override {
            return Engine::Task<Handle>::FromResult(nullptr);
        }
        Engine::Task<> ReleaseAsync(Handle handle) override {
            // The id is recorded before the possible throw, so the list shows attempted releases,
            // including those that fail.
            released.push_back(handle->Id().Value());
            // The function is a coroutine because of the co_return below, so this exception is
            // stored in the returned task and surfaces when the task is awaited.
            if (handle->Id() == ResourceId("b") || handle->Id() == ResourceId("c"))
                throw std::runtime_error("release of " + handle->Id().Value());
            co_return;
        }
        Engine::Task<> WarmupAsync(std::vector<ResourceId>) override { return Engine::Task<>::CompletedTask(); }
        Engine::Task<> ReleaseUnusedAsync() override { return Engine::Task<>::CompletedTask(); }
    } manager;
    ResourceScope scope;
    for (const char* id : {"a", "b", "c", "d"})
        scope.AddHandle(std::make_shared<ResourceHandle>(id, LoadedAsset{}, std::nullopt, nullptr));
    auto releasing = scope.ReleaseAsync(manager);
    ASSERT_TRUE(releasing.IsCompleted());
    // Both "b" and "c" fail, but one task can rethrow only one exception. The scope keeps the
    // first and raises it after "d" has been handled.
    try {
        releasing.GetResult();
        ADD_FAILURE() << "the failure must reach the caller";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "release of b");
    }
    EXPECT_EQ(manager.released, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(scope.Entries().empty());
}
