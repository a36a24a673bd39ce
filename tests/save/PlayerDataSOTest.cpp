#include "save/config/PlayerDataSO.h"

#include "SaveTestSupport.h"

#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"

#include <gtest/gtest.h>

namespace ZAV::SaveSystem {
namespace {

TEST(PlayerDataSO, TheShippedConfigurationCarriesBothCipherSettings) {
    const PlayerDataSO& settings = Testing::ShippedSettings();
    EXPECT_EQ(settings.MasterPassword.size(), 6u);
    EXPECT_EQ(settings.IvSalt.size(), 10u);
}

TEST(PlayerDataSO, ABrokenConfigurationIsRefusedWithoutQuotingIt) {
    Testing::TempFolder folder;
    const auto file = folder.Path() / "PlayerDataSO.json";
    ASSERT_TRUE(Engine::WriteFileAtomically(file, std::string_view(R"({"MasterPassword": "s3cret-value", oops})")));
    Engine::LogCapture log;
    EXPECT_FALSE(PlayerDataSO::Load(file).has_value());
    ASSERT_EQ(log.Count(Engine::LogKind::Error), 1u);
    EXPECT_FALSE(log.ContainsSubstring(Engine::LogKind::Error, "s3cret"));
    EXPECT_FALSE(PlayerDataSO::Load(folder.Path() / "missing.json").has_value());
}

}  // namespace
}  // namespace ZAV::SaveSystem
