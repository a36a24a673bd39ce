/*
 * Looks up pictures by position, by identity or by name with linear scans over one list. Positions
 * are the stored identity of an avatar, so reordering or removing entries changes which picture an
 * existing index yields.
 */
#pragma once
// The avatar pictures in index order; a player's or opponent's avatar is an index into this list.

#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {

class ProfileAvatarLibrary {
public:
    using SpriteList = std::vector<std::shared_ptr<Engine::Sprite>>;

    // Entries may be empty.
    SpriteList _avatars;

    const SpriteList& Avatars() const { return _avatars; }

    // Null means either an index out of range or an empty entry.
    std::shared_ptr<Engine::Sprite> GetSprite(int index) const {
        if (index < 0 || index >= static_cast<int>(_avatars.size())) return nullptr;
        return _avatars[static_cast<size_t>(index)];
    }
    int FindSpriteIndex(const std::shared_ptr<Engine::Sprite>& sprite) const {
        // Without this check a null sprite would match the first empty entry.
        if (!sprite) return -1;
        for (size_t i = 0; i < _avatars.size(); ++i) {
            if (_avatars[i] == sprite) return static_cast<int>(i);
        }
        return -1;
    }
    // The index is written on every path: -1 on failure, otherwise the first match when names
    // repeat.
    std::shared_ptr<Engine::Sprite> FindSpriteByName(const std::string& name, int& index) const {
        index = -1;
        if (name.empty()) return nullptr;
        for (size_t i = 0; i < _avatars.size(); ++i) {
            if (_avatars[i] && _avatars[i]->Name() == name) {
                index = static_cast<int>(i);
                return _avatars[i];
            }
        }
        return nullptr;
    }
};

}  // namespace ZAV::Runtime::Services
