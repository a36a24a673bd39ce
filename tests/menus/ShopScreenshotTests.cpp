// The dice page and the shop's popups drawn from the shipped catalogue with the software renderer, at the
// reference size and at half of it, into PNGs in the test's working folder for a person to look at.

#include "config/DiceLibrarySO.h"
#include "core/services/BalanceService.h"
#include "core/services/DiceService.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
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
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using namespace Engine;
using namespace ZAV::Runtime::Core;

class ShopPictures : public ::testing::TestWithParam<Vector2> {
protected:
    ShopPictures() {
        ApplicationOptions options = TestSupport::HeadlessOptions(folder.Path(), RendererKind::Software);
        options.width = static_cast<int>(GetParam().x);
        options.height = static_cast<int>(GetParam().y);
        app = std::make_unique<Application>(options);
        runtime = std::make_unique<EngineRuntime>(*app);
        loader = std::make_unique<AssetLoader>(*app, templates, &runtime->Scenes());
        auto init = loader->InitializeAsync();
        Wait([&] { return init.IsDone(); });
        UI::RegisterShopTemplates(templates, [this](const std::string& key) { return Sprite(key); });

        root = GameObject::Create("Menu");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetMatchWidthOrHeight(0.5f);
        auto* felt = GameObject::Create("Felt", root);
        auto* rect = felt->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        felt->AddComponent<Image>()->SetSprite(Sprite("art/ui/felt"));
    }
    ~ShopPictures() override {
        loader.reset();
        runtime.reset();
        app.reset();
    }
    void Wait(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            app->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    std::shared_ptr<Engine::Sprite> Sprite(const std::string& key) {
        auto& slot = sprites[key];
        if (!slot) {
            auto handle = loader->LoadAssetAsync<Engine::Sprite>(key);
            Wait([&] { return handle.IsDone(); });
            slot = handle.Result();
        }
        return slot;
    }
    std::string Picture(const std::string& name) const {
        return name + "_" + std::to_string(static_cast<int>(GetParam().x)) + ".png";
    }
    template <typename T>
    T* Place(const char* key) {
        return templates.Find(key)->Instantiate(root)->GetComponent<T>();
    }

    TestSupport::TempFolder folder;
    std::unique_ptr<Application> app;
    std::unique_ptr<EngineRuntime> runtime;
    TemplateRegistry templates;
    std::unique_ptr<AssetLoader> loader;
    std::map<std::string, std::shared_ptr<Engine::Sprite>> sprites;
    GameObject* root = nullptr;
};

TEST_P(ShopPictures, DicePage) {
    auto player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    ZAV::SaveSystem::CopyLoadedRecord(ZAV::SaveSystem::MOXPlayerDataData{}, *player);
    player->SetGold(1500);
    player->SetPurchasedDiceIndices(std::vector<int32_t>{0, 2});
    player->SetSelectedDiceIndex(2);
    auto bus = std::make_shared<EventBus>();
    auto balance = std::make_shared<ZAV::Runtime::Services::BalanceService>(player, bus);
    auto dice = std::make_shared<ZAV::Runtime::Services::DiceService>(player, balance, bus);
    dice->SetLibrary(std::make_shared<DiceLibrarySO>(
        DiceLibrarySO::Load(std::filesystem::path(app->AssetFolder()) / "config" / "DiceLibrarySO.json")));
    for (const auto& entry : dice->AllDice()) Sprite(entry.MenuImage);

    auto* page = Place<UI::Screens::DiceContentViewScreen>(UI::ShopTemplateKeys::DicePage);
    page->SetServices(dice, balance, bus, nullptr);
    auto shown = page->ShowAsync(false);
    Wait([&] { return shown.IsCompleted(); });
    app->StepFrames(3);
    EXPECT_EQ(page->Cells().size(), 8u);
    EXPECT_TRUE(app->GetRenderer().SaveScreenshot(Picture("dice_page")));
}

TEST_P(ShopPictures, InsufficientFundsPopup) {
    auto* popup = Place<UI::Displays::Popups::InsufficientFundsPopup>(UI::ShopTemplateKeys::InsufficientFundsPopup);
    auto init = popup->InitializeAsync("insufficient-funds");
    Wait([&] { return init.IsCompleted(); });
    auto shown = popup->ShowAsync(false);
    Wait([&] { return shown.IsCompleted(); });
    app->StepSeconds(0.5);
    EXPECT_TRUE(app->GetRenderer().SaveScreenshot(Picture("insufficient_funds")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopPictures, ::testing::Values(Vector2{540, 960}, Vector2{1080, 1920}));

}  // namespace
