/*
 * Checks that the device identifier is a repeatable 64-character digest that shows nothing of the
 * raw machine id, and that the memory and processor figures are positive.
 */
#include "engine/device/DeviceInfo.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceInfo, TheDeviceIdIsADigestNeverTheRawMachineId) {
    std::string id = Engine::DeviceInfo::DeriveDeviceId("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, Engine::DeviceInfo::DeriveDeviceId("0123456789abcdef0123456789abcdef"));
    // The inputs differ in their last character only, so the end of the id has to count too.
    EXPECT_NE(id, Engine::DeviceInfo::DeriveDeviceId("0123456789abcdef0123456789abcdee"));

    TestSupport::TempFolder folder;
    Engine::DeviceInfo info(folder.Path());
    EXPECT_EQ(info.DeviceUniqueIdentifier().size(), 64u);
    EXPECT_EQ(info.DeviceUniqueIdentifier(), Engine::DeviceInfo(folder.Path()).DeviceUniqueIdentifier());
    EXPECT_GT(info.SystemMemorySizeMB(), 0);
    EXPECT_GT(info.ProcessorCount(), 0);
}

}  // namespace
