#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace DiceGame {

struct CommandLineOptions {
    bool headless = false;
    std::filesystem::path dataDir;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::filesystem::path screenshot;
    std::optional<uint64_t> seed;
    std::string logLevel = "info";
    double timeStep = 1.0 / 60.0;
    // null, software or accelerated; empty: the platform's choice.
    std::string renderer;
    // Pixels of the window, or of the headless frame; none: the portrait default.
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
};

// The sides --window-size accepts, in pixels.
inline constexpr int MIN_WINDOW_SIDE = 320;
inline constexpr int MAX_WINDOW_SIDE = 4096;

// Parses the command line. Returns none when the game should run; otherwise the exit code to leave with
// (0 after --help, 2 for a bad option, with the message written to `out` or `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace DiceGame
