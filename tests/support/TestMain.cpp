#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert log lines through captures; the console would only drown the test report.
    Engine::Log::SetConsoleEnabled(getenv("DICEGAME_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
