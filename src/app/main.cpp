/*
 * Parses the command line, then runs the game unless parsing already gave an exit code.
 */
#include "app/CommandLine.h"
#include "app/GameMain.h"

#include <iostream>

int main(int argc, char** argv) {
    DiceGame::CommandLineOptions options;
    if (auto exitCode = DiceGame::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *exitCode;
    return DiceGame::RunGame(options);
}
