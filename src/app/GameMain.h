#pragma once

#include "app/CommandLine.h"

namespace DiceGame {

// Builds the application for the options, runs it until it quits and returns the exit code.
int RunGame(const CommandLineOptions& options);

}  // namespace DiceGame
