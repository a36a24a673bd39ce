// The gold packs' prices as the shop tab shows them when the store hands over texts padded with Unicode
// spaces, or bare numbers longer than a double holds.

#include "app/TableFlow.h"
#include "services/purchasing/Purchaser.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace TableFlow;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which then fails in Replace.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first match only. A missing `from` records a fatal failure, but ASSERT_NE leaves
// just this function, so the caller runs on.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The game's assets, with the local store's price texts replaced; the game reads them while it lives.
class StoreWithPrices {
public:
    StoreWithPrices(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& prices) {
        fs::copy(TestPaths::AssetDir(), folder, fs::copy_options::recursive);
        const fs::path store = folder / "config" / "LocalStore.json";
        std::string text = ReadText(store);
        for (const auto& [shipped, replacement] : prices) {
            // Key and quotes are part of the search, so a price matches only as the whole value.
            Replace(text, "\"PriceText\": \"" + shipped + "\"", "\"PriceText\": \"" + replacement + "\"");
        }
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // game opens it.
        std::ofstream(store, std::ios::binary) << text;
        setenv("DICEGAME_ASSETS", folder.c_str(), 1);
    }
    ~StoreWithPrices() { unsetenv("DICEGAME_ASSETS"); }
};

TEST(ShopPriceFlow, StorePricesAreTrimmedOfUnicodeSpacesAndBareNumbersKeepEveryDigit) {
    TestSupport::TempFolder assets;
    // Declared before `run`, so it is destroyed after it: the variable and the folder outlast the
    // game. The doubled backslashes put JSON escapes, not the spaces themselves, into the file.
    StoreWithPrices store(assets.Path() / "assets", {
                                                        {"$0.99", "\\u00A0$0.99\\u00A0"},
                                                        {"$4.99", "\\u202F4,99\\u2009"},
                                                        {"$9.99", "12345678901234567,89"},
                                                    });
    TestSupport::TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(PrepareReturningPlayer(folder.Path()));
    GameRun run(folder.Path(), Engine::RendererKind::Null, 540, 960, "de-DE");
    ASSERT_TRUE(run.ReachMainMenu());
    auto purchaser = run.Root().Resolve<ZAV::ThirdParty::Purchaser>();
    // The price has no value until the store has answered.
    ASSERT_TRUE(run.StepUntil([&] { return purchaser->GetProductPrice("gold_pack_large").has_value(); }));
    ASSERT_TRUE(run.TapWhenTappable("TabButton_2_Shop"));
    run.StepGameSeconds(0.5);
    auto* packs = run.Ui().Find("ShopPage/Viewport/Content/GoldItems");
    ASSERT_TRUE(packs != nullptr && packs->ChildCount() == 3);
    std::vector<std::string> shown;
    for (int i = 0; i < packs->ChildCount(); ++i) {
        auto* price = packs->GetChild(i)->GetTransform().Find("BuyButton/Price");
        ASSERT_NE(price, nullptr);
        shown.push_back(price->GetGameObject().GetComponent<Engine::Text>()->GetText());
    }
    // Near 12345678901234567 a double holds only even whole numbers, so a pass through one would
    // end in 568 and lose the ,89. The dots are German grouping.
    EXPECT_EQ(shown, (std::vector<std::string>{"$0.99", "4,99", "12.345.678.901.234.567,89"}));
}

}  // namespace
