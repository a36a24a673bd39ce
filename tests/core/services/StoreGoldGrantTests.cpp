// Store gold is granted by one owner for the game's whole run, once per order, saved before the store
// is told to forget the order. Each run here is a whole start of the game on one data folder: the real
// save service, the local store with its pending-orders file, the purchaser and the owner.

#include "core/services/BalanceService.h"
#include "core/services/StoreGoldGrantService.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/outside/LocalStore.h"
#include "events/EventBus.h"
#include "save/records/MOXPlayerDataData.h"
#include "services/purchasing/Purchaser.h"
#include "support/SaveServiceHost.h"
#include "support/ScriptedCheckout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Engine::CheckoutDecision;
using Engine::LocalStore;
using Engine::StoreProductKind;
using ZAV::Runtime::Services::StoreGoldGrant;
using ZAV::Runtime::Services::StoreGoldGrantService;
using ZAV::SaveSystem::SaveString;
using ZAV::ThirdParty::InAppPurchaseConfig;
using ZAV::ThirdParty::InAppPurchaseItem;
using ZAV::ThirdParty::Purchaser;

namespace {

// Each step of the store takes 0.05 s. Connecting and the two fetches need 0.15 s even one after
// another, which fits the 0.3 s that GameRun::Start pumps, and a purchase fits the 0.2 s of
// GameRun::Buy. Longer delays here need longer waits there.
Engine::LocalStoreSettings StoreSettings() {
    Engine::LocalStoreSettings settings;
    settings.Products = {{"gold_small", StoreProductKind::Consumable, "$0.99", "USD", 0.99, true},
                         {"gold_large", StoreProductKind::Consumable, "$9.99", "USD", 9.99, true}};
    settings.ConnectSeconds = 0.05;
    settings.ProductsFetchSeconds = 0.05;
    settings.PurchasesFetchSeconds = 0.05;
    settings.PurchaseSeconds = 0.05;
    return settings;
}

// The gold table handed to the grant service. The empty optional keeps an unknown product apart
// from a pack worth zero.
std::optional<int64_t> GoldOf(const std::string& productId) {
    static const std::map<std::string, int64_t> packs{{"gold_small", 100}, {"gold_large", 1000}};
    auto it = packs.find(productId);
    return it == packs.end() ? std::nullopt : std::optional<int64_t>(it->second);
}

// A shop page as it must be now: it only watches the grant.
struct WatchingPage {
    // Both handlers capture this, so a page must stay at one address while subscribed. That is why
    // a test with several pages holds them through unique_ptr.
    explicit WatchingPage(StoreGoldGrantService& grants, Purchaser& purchaser)
        : granting(grants.GoldGranting().Subscribe([this](const StoreGoldGrant& g) { shown.push_back(g.Amount); })),
          success(purchaser.PurchaseSuccess.Subscribe([this](const std::string& id) { successes.push_back(id); })) {}
    Engine::Subscription granting;
    Engine::Subscription success;
    std::vector<int64_t> shown;
    std::vector<std::string> successes;
};

// One start of the game.
class GameRun {
public:
    // Members are built in the order they are declared below, each from earlier ones, and
    // destroyed in reverse, so the host outlives everything that uses its save service. The
    // service pointer has a deleter that does nothing because the host owns the object. The script
    // holds the checkout's decisions; a run that buys nothing passes none.
    explicit GameRun(const std::filesystem::path& folder, std::vector<CheckoutDecision> script = {})
        : host(folder, TestSupport::SaveSettings()),
          service(&host.Service(), [](ZAV::SaveSystem::SaveSystemService*) {}),
          checkout(std::make_shared<TestSupport::ScriptedCheckout>(std::move(script))),
          store(std::make_shared<LocalStore>(folder, StoreSettings(), checkout)),
          balance(std::make_shared<ZAV::Runtime::Services::BalanceService>(
              service->MOXPlayerDataSaveData(), std::make_shared<ZAV::Runtime::Core::EventBus>())),
          grants(std::make_shared<StoreGoldGrantService>(balance, service, service->MOXPlayerDataSaveData(), GoldOf)),
          purchaser(std::make_shared<Purchaser>(std::make_shared<InAppPurchaseConfig>(std::vector<InAppPurchaseItem>{
                                                    {"gold_small", StoreProductKind::Consumable, "Pouch"},
                                                    {"gold_large", StoreProductKind::Consumable, "Vault"}}),
                                                nullptr, store)) {
        // Connects the purchaser to the grant owner. This has to come before Start, because orders
        // left by an earlier run are delivered while the store is starting.
        purchaser->SetFulfiller(grants);
    }

    // Connected, products and pending orders fetched, and every grant they started saved.
    void Start() {
        purchaser->Initialize();
        host.Await(service->WaitUntilAllDataLoaded());
        // Counts unscaled time from the moment the save data is loaded, then settles, so the tests
        // read the balance and the pending file after the work has come to rest.
        const double until = host.App().GetTime().UnscaledTime() + 0.3;
        host.PumpUntil([&] { return host.App().GetTime().UnscaledTime() > until; });
        host.Settle();
    }
    // Returns only after the purchase, its grant and the saves have had time to finish, so a test
    // can check the result on the next line.
    void Buy(const std::string& productId) {
        purchaser->Buy("shop_gold_" + productId, productId);
        const double until = host.App().GetTime().UnscaledTime() + 0.2;
        host.PumpUntil([&] { return host.App().GetTime().UnscaledTime() > until; });
        host.Settle();
    }
    int64_t Gold() const { return balance->GetBalance(); }
    // Ids of orders already granted, as the player record holds them in memory. They let a later
    // start recognise an order the store delivers again.
    std::vector<SaveString> Granted() const { return *service->MOXPlayerDataSaveData()->GetGrantedOrderIds(); }

    TestSupport::SaveServiceHost host;
    std::shared_ptr<ZAV::SaveSystem::SaveSystemService> service;
    std::shared_ptr<TestSupport::ScriptedCheckout> checkout;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<ZAV::Runtime::Services::BalanceService> balance;
    std::shared_ptr<StoreGoldGrantService> grants;
    std::shared_ptr<Purchaser> purchaser;
};

// Fails the atomic writes whose target's name holds `part`, after letting the first `allowed` of them
// through, as a crash at that point would.
class FailingWrites {
public:
    // The hook is global and the destructor clears it whoever set it, so only one instance may be
    // alive at a time. With the default of 0, every matching write fails.
    explicit FailingWrites(std::string part, int allowed = 0) {
        // The hook may be copied before each call, so the count lives outside it.
        auto left = std::make_shared<int>(allowed);
        Engine::SetAtomicWriteFaultHook([part = std::move(part), left](const std::filesystem::path& target) {
            if (target.filename().string().find(part) == std::string::npos) return true;
            // With allowed at 1, the first matching write sees 1 and passes, the next sees 0 and
            // fails, and later ones see negative counts and fail too.
            return (*left)-- > 0;
        });
    }
    ~FailingWrites() { Engine::SetAtomicWriteFaultHook(nullptr); }
};

// Opens a second store on the folder, so the count comes from the file on disk and not from the
// memory of the running store.
size_t PendingInFile(const std::filesystem::path& folder) {
    return LocalStore(folder).PendingOrders().size();
}

TEST(StoreGold, AnOrderIsGrantedOnceWhetherTwoShopPagesAreAliveOrNone) {
    for (int pages : {0, 2}) {
        SCOPED_TRACE(pages);
        TestSupport::TempFolder folder;
        GameRun run(folder.Path(), {CheckoutDecision::Buy});
        std::vector<std::unique_ptr<WatchingPage>> shop;
        // The pages subscribe before Start, so they would also see a grant made during the start.
        // Being declared after the run, they are destroyed before it.
        for (int i = 0; i < pages; ++i) shop.push_back(std::make_unique<WatchingPage>(*run.grants, *run.purchaser));
        run.Start();
        run.Buy("gold_small");
        EXPECT_EQ(run.Gold(), 100);
        for (const auto& page : shop) {
            EXPECT_THAT(page->shown, testing::ElementsAre(100)) << "each page shows the one grant";
            EXPECT_THAT(page->successes, testing::ElementsAre("gold_small"));
        }
        EXPECT_EQ(PendingInFile(folder.Path()), 0u) << "confirmed after the save";
        EXPECT_EQ(run.Granted().size(), 1u) << "kept until a later start shows the store has forgotten the order";
    }
}

TEST(StoreGold, AnOrderLeftPendingByAnEarlierRunIsGrantedAtTheNextStartWithNoPage) {
    TestSupport::TempFolder folder;
    {
        // The run that ended after the checkout approved the order, before anything granted it.
        TestSupport::SaveServiceHost host(folder.Path(), TestSupport::SaveSettings());
        auto checkout = std::make_shared<TestSupport::ScriptedCheckout>(std::vector{CheckoutDecision::Buy});
        // The store is driven directly, with no purchaser or grant service, so the approved order
        // stays pending. The steps go in order: connect, fetch the product, then buy it.
        LocalStore store(folder.Path(), StoreSettings(), checkout);
        auto connect = store.ConnectAsync();
        host.PumpUntil([&] { return connect.IsCompleted(); });
        store.FetchProducts({{"gold_large", StoreProductKind::Consumable}});
        host.PumpUntil([&] { return store.GetProductById("gold_large") != nullptr; });
        store.Purchase("gold_large");
        host.PumpUntil([&] { return !store.PendingOrders().empty(); });
        host.Settle();
    }
    // Without an order on disk the next run would have nothing to grant, and the checks below
    // would not test recovery.
    ASSERT_EQ(PendingInFile(folder.Path()), 1u);
    {
        GameRun run(folder.Path());
        run.Start();
        EXPECT_EQ(run.Gold(), 1000);
        EXPECT_EQ(PendingInFile(folder.Path()), 0u);
    }
    // A third start is needed to see the id dropped: the second still received the order from the
    // store, while this one finds none pending. The 1000 gold now comes from the save alone.
    GameRun next(folder.Path());
    next.Start();
    EXPECT_EQ(next.Gold(), 1000) << "saved, and never granted again";
    EXPECT_TRUE(next.Granted().empty()) << "the store no longer holds the order, so its id is let go";
}

// Three starts on one folder: the first saves the grant but cannot confirm it, the second confirms
// without granting, and the third finds no order and drops the id.
TEST(StoreGold, ACrashBetweenTheSaveAndTheConfirmationGrantsNothingTwice) {
    TestSupport::TempFolder folder;
    {
        GameRun run(folder.Path(), {CheckoutDecision::Buy});
        run.Start();
        // The approved order reaches the disk, its confirmation does not: the store keeps the order, as
        // after a crash right after the save.
        FailingWrites crash(LocalStore::PENDING_ORDERS_FILE, 1);
        run.Buy("gold_small");
        EXPECT_EQ(run.Gold(), 100);
        // Shut down while the fault is still in place, so that no late write can remove the order
        // from the pending file. The fault is lifted at the end of this block, before the run is
        // destroyed.
        run.host.App().Shutdown();
    }
    ASSERT_EQ(PendingInFile(folder.Path()), 1u);
    {
        // Created before the run, so it catches the message logged during the start.
        Engine::LogCapture log;
        GameRun run(folder.Path());
        run.Start();
        EXPECT_EQ(run.Gold(), 100) << "the saved grant is recognised and only confirmed";
        EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Log, "was granted before; it is only confirmed"));
        EXPECT_EQ(PendingInFile(folder.Path()), 0u);
        run.host.App().Shutdown();
    }
    GameRun last(folder.Path());
    last.Start();
    EXPECT_EQ(last.Gold(), 100);
    EXPECT_TRUE(last.Granted().empty());
}

TEST(StoreGold, AFailedSaveLeavesTheOrderPendingAndTheNextStartGrantsItOnce) {
    TestSupport::TempFolder folder;
    {
        GameRun run(folder.Path(), {CheckoutDecision::Buy});
        run.Start();
        WatchingPage page(*run.grants, *run.purchaser);
        // Set after Start, so loading and starting are unaffected. With no write allowed, the
        // player record cannot reach the disk, while the pending-orders file is still written
        // normally.
        FailingWrites full{std::string(ZAV::SaveSystem::MOXPlayerDataData::FileStem)};
        run.Buy("gold_small");
        EXPECT_EQ(run.Gold(), 100) << "shown this run";
        EXPECT_THAT(page.successes, testing::ElementsAre("gold_small")) << "the page stops waiting";
        EXPECT_EQ(PendingInFile(folder.Path()), 1u) << "not confirmed: the grant was not kept";
        run.host.App().Shutdown();
    }
    GameRun run(folder.Path());
    run.Start();
    // A total of 100 and not 200 shows that the first run's gold was lost with its failed save, so
    // granting again pays the order exactly once.
    EXPECT_EQ(run.Gold(), 100) << "granted again, since the first grant never reached the disk";
    EXPECT_EQ(PendingInFile(folder.Path()), 0u);
}

TEST(StoreGold, APaidOrderBesideADamagedOneIsGrantedOnceAndSurvivesTheNextPurchase) {
    TestSupport::TempFolder folder;
    const auto file = folder.Path() / LocalStore::PENDING_ORDERS_FILE;
    // The pieces join into one JSON document. The first order is damaged because its quantity is
    // the text "one" instead of a number; the second, for one gold_large, is whole.
    const std::string damaged = R"({"version":1,"orders":[{"id":"local-torn","cart":[{"product":)"
                                R"("gold_small","quantity":"one"}]},)"
                                R"({"id":"local-paid","cart":[{"product":"gold_large","quantity":1}]}]})";
    ASSERT_TRUE(Engine::WriteFileAtomically(file, std::string_view(damaged)));
    {
        GameRun run(folder.Path(), {CheckoutDecision::Buy});
        run.Start();
        EXPECT_EQ(run.Gold(), 1000) << "the paid order is granted at the start";
        // This purchase changes the pending file again after the damaged order was met. The total
        // becomes 1000 + 100 = 1100, so the paid order is neither lost nor granted a second time.
        run.Buy("gold_small");
        EXPECT_EQ(run.Gold(), 1100);
        EXPECT_EQ(PendingInFile(folder.Path()), 0u) << "both confirmed";
        run.host.App().Shutdown();
    }
    // The copy must equal the original text in full, including the damaged order, even after the
    // purchase changed the pending file.
    EXPECT_EQ(Engine::ReadFileText(file.string() + ".unreadable"), damaged) << "kept for a person to look at";
    GameRun next(folder.Path());
    next.Start();
    EXPECT_EQ(next.Gold(), 1100) << "neither granted again";
}

TEST(StoreGold, TheSameOrderDeliveredTwiceWhileItsSaveRunsIsGrantedOnce) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path(), {CheckoutDecision::Buy});
    run.Start();
    std::optional<Engine::StoreOrder> order;
    auto watch = run.store->PurchasePending.Subscribe([&](const Engine::StoreOrder& o) {
        // Invoke below runs this handler again, so the order is stored first and the second call
        // returns here. Without that the handler would call itself without end.
        if (order) return;
        order = o;
        // The purchase fetch delivering the same order while the first grant is being saved.
        run.store->PurchasePending.Invoke(o);
    });
    // Subscribed as well as checking the balance, so that a second grant or a second success
    // message would show up as an extra entry.
    WatchingPage page(*run.grants, *run.purchaser);
    run.Buy("gold_large");
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(run.Gold(), 1000);
    EXPECT_THAT(page.shown, testing::ElementsAre(1000));
    EXPECT_THAT(page.successes, testing::ElementsAre("gold_large"));
    EXPECT_EQ(PendingInFile(folder.Path()), 0u);
}

}  // namespace
