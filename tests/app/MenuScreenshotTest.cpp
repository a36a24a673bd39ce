// The menus as a player sees them in each language, drawn by the software renderer at the small and the
// reference portrait sizes, for a person to look at (into DICEGAME_SCREENSHOT_DIR when it is set): the home,
// dice and shop pages, the settings and profile popups, and the shop's checkout dialog.

#include "app/TableFlow.h"
#include "engine/ui/BackAction.h"
#include "services/purchasing/Purchaser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace {

using namespace TableFlow;

class MenuScreenshots : public testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(MenuScreenshots, PagesPopupsAndCheckout) {
    const auto& [language, width] = GetParam();
    const int height = width * 16 / 9;
    auto dir = std::filesystem::path(testing::TempDir());
    if (const char* keep = std::getenv("DICEGAME_SCREENSHOT_DIR")) dir = keep;
    const std::string suffix = "_" + language + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";

    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    GameRun run(folder.Path(), Engine::RendererKind::Software, width, height, language);
    ASSERT_TRUE(run.ReachMainMenu());
    auto purchaser = run.Root().Resolve<ZAV::ThirdParty::Purchaser>();
    ASSERT_TRUE(run.StepUntil([&] { return purchaser->GetProductPrice("gold_pack_small").has_value(); }));
    auto shoot = [&](const std::string& name) {
        run.StepGameSeconds(0.8);
        EXPECT_TRUE(run.Ui().Screenshot(dir / (name + suffix))) << name;
    };
    auto back = [&] {
        Engine::BackAction::SimulatePress();
        run.StepGameSeconds(0.6);
    };
    shoot("menu_home");
    ASSERT_TRUE(run.TapWhenTappable("TopBar/Settings"));
    shoot("menu_settings");
    back();
    ASSERT_TRUE(run.TapWhenTappable("TopBar/PlayerCard"));
    shoot("menu_profile");
    back();
    ASSERT_TRUE(run.TapWhenTappable("TabButton_1_Dice"));
    shoot("menu_dice");
    ASSERT_TRUE(run.TapWhenTappable("TabButton_2_Shop"));
    shoot("menu_shop");
    ASSERT_TRUE(run.ScrollTo("ShopPage", 0));
    auto* packs = run.Ui().Find("ShopPage/Viewport/Content/GoldItems");
    ASSERT_TRUE(packs != nullptr && packs->ChildCount() > 0);
    ASSERT_TRUE(run.TapWhenTappable(&packs->GetChild(0)->GetTransform().Find("BuyButton")->GetGameObject()));
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("Window/CancelButton"); }));
    shoot("menu_checkout");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, MenuScreenshots,
                         testing::Combine(testing::Values("en-US", "de-DE", "tr-TR"), testing::Values(540, 1080)),
                         LanguageAndWidthName);

}  // namespace
