// The dice page and the shop's popups drawn from the shipped catalogue with the software renderer, at the
// reference size and at half of it, into PNGs in the test's working folder for a person to look at.

#include "config/DiceLibrarySO.h"
#include "core/services/BalanceService.h"
#include "core/services/DiceService.h"
#include "core/services/IBalanceService.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/outside/LocalStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "events/EventBus.h"
#include "menus/ShopTemplates.h"
#include "menus/dice/DiceContentViewScreen.h"
#include "menus/dice/InsufficientFundsPopup.h"
#include "menus/shop/CheckoutDialog.h"
#include "menus/shop/ShopInfoOverlay.h"
#include "menus/shop/ShopOverlay.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "menus/shop/UtcTime.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "save/records/ShopData.h"
#include "services/purchasing/InAppPurchaseConfig.h"
#include "services/purchasing/Purchaser.h"
#include "support/AssetHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace {

using namespace Engine;
using namespace ZAV::Runtime::Core;

// Each test runs once for each window size given at the end of the file. The size is needed before
// the application exists, so it travels through Options into the AssetHost base.
class ShopPictures : public ::testing::TestWithParam<Vector2>, public TestSupport::AssetHost {
protected:
    ShopPictures() : AssetHost(Options()) {
        Initialize();
        const auto config = std::filesystem::path(App().AssetFolder()) / "config";
        // The sprite callback uses the fixture's own cache. That map is already constructed here,
        // because members are initialized before the constructor's body runs.
        UI::RegisterShopTemplates(
            templates, [this](const std::string& key) { return Sprite(key); },
            {std::make_shared<UI::Shop::ShopConfigSO>(UI::Shop::ShopConfigSO::Load(config / "ShopCatalog.json")),
             std::make_shared<ZAV::ThirdParty::InAppPurchaseConfig>(
                 ZAV::ThirdParty::InAppPurchaseConfig::Load(config / "InAppPurchaseConfig.json"))});
        // Loads the templates' art up front, so later requests for these keys are answered from
        // the cache without waiting.
        for (const auto& key : UI::ShopTemplateArtKeys()) Sprite(key);

        root = GameObject::Create("Menu");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // Both sizes have the reference's proportions: 540/1080 and 960/1920 are both 0.5, so the
        // scale is 0.5 at the small size and 1 at the full one. The layout should therefore look
        // the same in both pictures.
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetMatchWidthOrHeight(0.5f);
        auto* felt = GameObject::Create("Felt", root);
        auto* rect = felt->AddComponent<RectTransform>();
        // Anchors at opposite corners with a zero size delta stretch the felt over the whole
        // canvas. It is created before anything is placed under the root, so it lies behind the
        // pages and popups.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        felt->AddComponent<Image>()->SetSprite(Sprite("art/ui/felt"));
    }
    // Static because it runs while the base class is still being constructed, when no member of
    // the fixture can be used yet. GetParam is static too and is available at that point.
    static ApplicationOptions Options() {
        ApplicationOptions options = TestSupport::HeadlessOptions(RendererKind::Software);
        options.width = static_cast<int>(GetParam().x);
        options.height = static_cast<int>(GetParam().y);
        return options;
    }
    std::shared_ptr<Engine::Sprite> Sprite(const std::string& key) {
        // The reference stays valid while Wait runs frames, even if other keys are added
        // meanwhile, because a std::map does not move its entries. A slot that is still empty
        // after a load is tried again on the next call.
        auto& slot = sprites[key];
        if (!slot) {
            auto handle = loader->LoadAssetAsync<Engine::Sprite>(key);
            Wait([&] { return handle.IsDone(); });
            slot = handle.Result();
        }
        return slot;
    }
    // The width is part of the name, as in "dice_page_540.png" and "dice_page_1080.png", so the
    // two sizes do not overwrite each other.
    std::string Picture(const std::string& name) const {
        return name + "_" + std::to_string(static_cast<int>(GetParam().x)) + ".png";
    }
    // The local store of the shipped settings, connected and with its products fetched.
    std::shared_ptr<ZAV::ThirdParty::Purchaser> ReadyPurchaser() {
        auto config = std::make_shared<ZAV::ThirdParty::InAppPurchaseConfig>(ZAV::ThirdParty::InAppPurchaseConfig::Load(
            std::filesystem::path(App().AssetFolder()) / "config" / "InAppPurchaseConfig.json"));
        auto purchaser = std::make_shared<ZAV::ThirdParty::Purchaser>(
            config, nullptr, Engine::LocalStore::Open(App().DataFolder(), App().AssetFolder()));
        purchaser->Initialize();
        // Connecting and fetching need running time after Initialize, so the purchaser is returned
        // after two seconds of frames.
        App().StepSeconds(2.0);
        // The fixture keeps a reference of its own, so the purchaser lives until the end of the
        // test whatever becomes of the test's copy.
        purchasers.push_back(purchaser);
        return purchaser;
    }
    template <typename T>
    T* Place(const char* key) {
        // The key has to be registered, since the result of Find is used directly. The component
        // is looked up on the top object of the new instance, which becomes a child of the root
        // canvas.
        return templates.Find(key)->Instantiate(root)->GetComponent<T>();
    }

    std::map<std::string, std::shared_ptr<Engine::Sprite>> sprites;
    GameObject* root = nullptr;
    std::vector<std::shared_ptr<ZAV::ThirdParty::Purchaser>> purchasers;
};

TEST_P(ShopPictures, DicePage) {
    auto player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    // The default record is copied in before the setters run, so the gold and dice set below are
    // the values that stay.
    ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::MOXPlayerDataData{}, *player);
    player->SetGold(1500);
    // Among the eight cells checked below, the picture gets one die that is owned but not selected
    // (index 0), one that is owned and selected (index 2) and six that are not purchased.
    player->SetPurchasedDiceIndices(std::vector<int32_t>{0, 2});
    player->SetSelectedDiceIndex(2);
    auto bus = std::make_shared<EventBus>();
    // The balance and dice services share one player record and one bus, so the page shows gold
    // and ownership from the same state.
    auto balance = std::make_shared<ZAV::Runtime::Services::BalanceService>(player, bus);
    auto dice = std::make_shared<ZAV::Runtime::Services::DiceService>(player, balance, bus);
    dice->SetLibrary(std::make_shared<DiceLibrarySO>(
        DiceLibrarySO::Load(std::filesystem::path(App().AssetFolder()) / "config" / "DiceLibrarySO.json")));
    // The dice images come from the library and not from the templates' art keys, so they are
    // loaded separately before the page is shown.
    for (const auto& entry : dice->AllDice()) Sprite(entry.MenuImage);

    auto* page = Place<UI::Screens::DiceContentViewScreen>(UI::ShopTemplateKeys::DicePage);
    page->SetServices(dice, balance, bus, nullptr);
    auto shown = page->ShowAsync(false);
    Wait([&] { return shown.IsCompleted(); });
    App().StepFrames(3);
    EXPECT_EQ(page->Cells().size(), 8u);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Picture("dice_page")));
}

TEST_P(ShopPictures, InsufficientFundsPopup) {
    auto* popup = Place<UI::Displays::Popups::InsufficientFundsPopup>(UI::ShopTemplateKeys::InsufficientFundsPopup);
    auto init = popup->InitializeAsync("insufficient-funds");
    Wait([&] { return init.IsCompleted(); });
    auto shown = popup->ShowAsync(false);
    Wait([&] { return shown.IsCompleted(); });
    // The half second lets the popup settle after its show completes, so the screenshot is not
    // taken on the very frame that finished it.
    App().StepSeconds(0.5);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Picture("insufficient_funds")));
}

// The shop with the welcome gold claimed and the daily gift cooling down, or with both ready.
UI::Screens::TabbedShopContentScreen* BuildShop(UI::Screens::TabbedShopContentScreen* page, bool claimed,
                                                std::shared_ptr<ZAV::Runtime::Services::BalanceService>& balance,
                                                std::shared_ptr<ZAV::ThirdParty::Purchaser> purchaser = nullptr) {
    auto player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::MOXPlayerDataData{}, *player);
    player->SetGold(2350);
    auto shop = std::make_shared<ZAV::SaveSystem::ShopData>();
    ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::ShopData{}, *shop);
    // The time is read once and used both for the claims and for the page's clock. The daily gift
    // therefore stays claimed exactly 5 h 12 min ago however long the drawing takes: at 18:00 the
    // claim would be at 12:48.
    const auto now = UI::Shop::UtcClock::now();
    // Without claims the list stays as the default record has it, which is the state with both
    // offers ready.
    if (claimed) {
        shop->SetPromoItems(std::vector<ZAV::SaveSystem::PromoItemData>{
            {"welcome_gold", UI::Shop::FormatRoundTrip(now), 1},
            {"daily_gift", UI::Shop::FormatRoundTrip(now - std::chrono::hours(5) - std::chrono::minutes(12)), 3}});
    }
    auto bus = std::make_shared<EventBus>();
    // Handed back through the reference parameter, so the caller also holds the service while the
    // page is in use.
    balance = std::make_shared<ZAV::Runtime::Services::BalanceService>(player, bus);
    page->SetServices({bus, shop, balance, nullptr, nullptr, nullptr, std::move(purchaser)});
    // The time is captured by value because the page calls the clock after this function has
    // returned.
    page->SetClock([now] { return now; });
    return page;
}

TEST_P(ShopPictures, ShopPage) {
    for (bool claimed : {false, true}) {
        auto purchaser = ReadyPurchaser();
        auto* page = Place<UI::Screens::TabbedShopContentScreen>(UI::ShopTemplateKeys::ShopPage);
        std::shared_ptr<ZAV::Runtime::Services::BalanceService> balance;
        BuildShop(page, claimed, balance, purchaser);
        auto shown = page->ShowAsync(false);
        Wait([&] { return shown.IsCompleted(); });
        App().StepFrames(3);
        EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Picture(claimed ? "shop_page_cooldown" : "shop_page_ready")));
        // Destroyed at once, so the first page is gone before the second is placed on the same
        // canvas and cannot show up in its picture.
        GameObject::DestroyImmediate(&page->GetGameObject());
    }
}

TEST_P(ShopPictures, ShopOverlayAndItsMessage) {
    auto purchaser = ReadyPurchaser();
    auto* overlay = Place<UI::Overlays::ShopOverlay>(UI::ShopTemplateKeys::ShopOverlay);
    std::shared_ptr<ZAV::Runtime::Services::BalanceService> balance;
    // As the container would, before the page's first frame.
    auto* page = overlay->GetGameObject().GetComponentsInChildren<UI::Screens::TabbedShopContentScreen>(true).at(0);
    // The services go in before the overlay is initialized and shown, because showing the overlay
    // also shows this page.
    BuildShop(page, true, balance, purchaser);
    auto init = overlay->InitializeAsync("shop");
    Wait([&] { return init.IsCompleted(); });
    // The services were given to this very page. If the overlay used another one, the picture
    // would show a shop without them, so the test stops here.
    ASSERT_EQ(overlay->ShopScreen(), page);
    EXPECT_EQ(page->Id(), "shop-content");
    auto shown = overlay->ShowAsync(false);
    Wait([&] { return shown.IsCompleted(); });
    App().StepSeconds(0.5);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Picture("shop_overlay")));

    // The shop overlay is still shown, so the second picture has the message lying on top of the
    // shop.
    auto* info = Place<UI::Displays::Overlays::ShopInfoOverlay>(UI::ShopTemplateKeys::ShopInfoOverlay);
    auto infoInit = info->InitializeAsync("shop-info-overlay");
    Wait([&] { return infoInit.IsCompleted(); });
    info->SetDescription("No internet connection. Please check your connection and try again.");
    auto infoShown = info->ShowAsync(false);
    Wait([&] { return infoShown.IsCompleted(); });
    App().StepSeconds(0.5);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Picture("shop_message")));
}

TEST_P(ShopPictures, CheckoutDialog) {
    auto* popup = Place<UI::Displays::Popups::CheckoutPopup>(UI::ShopTemplateKeys::CheckoutPopup);
    auto init = popup->InitializeAsync("checkout");
    Wait([&] { return init.IsCompleted(); });
    // Name and price are set before the show, so they are there from the first drawn frame. The
    // last argument stays empty because no button is pressed in this test.
    popup->Ask("1,000 Gold", "$0.99", {});
    auto shown = popup->ShowAsync(false);
    Wait([&] { return shown.IsCompleted(); });
    App().StepSeconds(0.5);
    EXPECT_TRUE(App().GetRenderer().SaveScreenshot(Picture("checkout")));
}

// Five tests at two sizes make ten runs. Each size writes seven pictures, as the shop page and the
// overlay test save two each, so a full run leaves 14 files.
INSTANTIATE_TEST_SUITE_P(Sizes, ShopPictures, ::testing::Values(Vector2{540, 960}, Vector2{1080, 1920}));

}  // namespace
