// The shop overlay around its page, and the shop's message overlay.

#include "menus/ShopTemplates.h"
#include "menus/shop/ShopInfoOverlay.h"
#include "menus/shop/ShopOverlay.h"
#include "menus/shop/TabbedShopContentScreen.h"
#include "support/UIFrameworkHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core::UI;

class ShopOverlays : public ::testing::Test {
protected:
    // The catalogue is a default one, not loaded from a file, since these tests look at the
    // overlays and not at the goods. Table and templates are filled before the host is
    // initialized.
    ShopOverlays() {
        auto catalog = std::make_shared<Shop::ShopConfigSO>();
        host.config->Overlays = {{"shop", ShopTemplateKeys::ShopOverlay, 0},
                                 {"shop-info-overlay", ShopTemplateKeys::ShopInfoOverlay, 1}};
        RegisterShopTemplates(*host.templates, nullptr, {catalog});
        host.Initialize();
        host.Step();
    }
    template <typename T>
    T* Show(const std::string& id, std::function<void(T&)> configure = {}) {
        // The callback writes to this local by reference, so the show has to be awaited before the
        // function returns. It stays null if the element is not a T, and configure is then
        // skipped.
        T* shown = nullptr;
        TestSupport::Await(host, host.system->ShowAsync(id, [&](ZAV::Runtime::Services::IUIElement& element) {
            shown = dynamic_cast<T*>(&element);
            if (shown && configure) configure(*shown);
        }));
        host.StepSeconds(0.5);
        return shown;
    }
    TestSupport::UIFrameworkHost host;
};

TEST_F(ShopOverlays, TheOverlayShowsItsPageAndHidesItBeforeItsOwnHide) {
    auto* overlay = Show<Overlays::ShopOverlay>("shop");
    ASSERT_NE(overlay, nullptr);
    auto* page = overlay->ShopScreen();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Id(), "shop-content");
    EXPECT_TRUE(page->IsVisible());
    EXPECT_TRUE(page->IsInitialized());

    // The page goes first and at once; the overlay's own hide animates after it.
    auto hiding = overlay->HideAsync(true);
    // No frame has run since the call, so the page must have been hidden inside HideAsync itself.
    EXPECT_FALSE(page->IsVisible());
    host.StepSeconds(1.0);
    EXPECT_TRUE(hiding.IsCompleted());
    EXPECT_FALSE(overlay->IsVisible());

    Show<Overlays::ShopOverlay>("shop");
    EXPECT_TRUE(page->IsVisible()) << "a later show shows the same page again";
}

TEST_F(ShopOverlays, APageThatCarriesAnIdKeepsIt) {
    auto* object =
        host.templates->Find(ShopTemplateKeys::ShopOverlay)->Instantiate(&host.system->Root()->GetGameObject());
    auto* overlay = object->GetComponent<Overlays::ShopOverlay>();
    auto* page = object->GetComponentsInChildren<Screens::TabbedShopContentScreen>(true).at(0);
    // The page is initialized before the overlay, so the overlay meets a page that already has an
    // id. In the order of a normal show the page has none and receives "shop-content".
    TestSupport::Await(host, page->InitializeAsync("own-id"));
    TestSupport::Await(host, overlay->InitializeAsync("shop"));
    EXPECT_EQ(page->Id(), "own-id");
    EXPECT_EQ(overlay->ShopScreen(), page);
}

TEST_F(ShopOverlays, TheMessageShowsItsTextOrTheDefaultAndClosesByItsButton) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"No internet connection.", "No internet connection."},
        {"", "Purchase failed. Please try again."},
        {"  \n", "Purchase failed. Please try again."},
    };
    // The same overlay id is shown in each round, so a text left from the round before would be
    // noticed. Text made of blanks and line breaks counts as empty: "  \n" gives the default
    // message.
    for (const auto& [given, shown] : cases) {
        auto* info = Show<Displays::Overlays::ShopInfoOverlay>(
            "shop-info-overlay", [&](Displays::Overlays::ShopInfoOverlay& o) { o.SetDescription(given); });
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(
            info->GetTransform().Find("Window/Description")->GetGameObject().GetComponent<Engine::Text>()->GetText(),
            shown);
        // The click event is invoked directly, so closing is checked without depending on where a
        // tap would land.
        info->GetTransform()
            .Find("Window/CloseButton")
            ->GetGameObject()
            .GetComponent<Engine::Button>()
            ->OnClick()
            .Invoke();
        host.StepSeconds(0.5);
        EXPECT_FALSE(info->IsVisible());
    }
}

}  // namespace
