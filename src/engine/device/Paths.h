#pragma once
// Where the game's files live.

#include <filesystem>

namespace Engine {

// The persistent data folder: the value given (--data-dir) or $XDG_DATA_HOME/dicegame, else
// ~/.local/share/dicegame. Created when missing. Returns the folder; throws std::runtime_error when it
// cannot be created.
std::filesystem::path PrepareDataFolder(const std::filesystem::path& requested);

// The folder of read-only game assets: $DICEGAME_ASSETS, else "assets" beside the executable, else the
// build tree's copy.
std::filesystem::path DefaultAssetFolder();

}  // namespace Engine
