#pragma once
// Turns an avatar index (or a picture's name) into a picture, and tells the UI when the list is ready.

#include "engine/core/Event.h"
#include "engine/di/IAsyncStartable.h"
#include "ui/system/ProfileAvatarLibrary.h"

#include <memory>
#include <string>

namespace ZAV::Runtime::Services {

class ProfileAvatarService : public Engine::IAsyncStartable {
public:
    // Loads the set library (none: an empty list) when the list is not loaded yet; completes at once.
    Engine::Task<> StartAsync(Engine::CancellationToken token = {}) override;
    // A different library (also none) is loaded at once; the same one again does nothing.
    void SetLibrary(std::shared_ptr<ProfileAvatarLibrary> library);

    bool TryGetSprite(int index, std::shared_ptr<Engine::Sprite>& sprite);
    bool TryGetSprite(const std::string& name, std::shared_ptr<Engine::Sprite>& sprite, int& index);
    int FindSpriteIndex(const std::shared_ptr<Engine::Sprite>& sprite);

    bool IsLoaded() const { return _isLoaded; }
    // The library's own list: later changes to it are seen at once.
    const ProfileAvatarLibrary::SpriteList& Avatars() const { return *_avatars; }
    Engine::Event<>& AvatarsLoaded() { return _avatarsLoaded; }

private:
    void Load();
    void EnsureLoaded();

    std::shared_ptr<ProfileAvatarLibrary> _library;
    const ProfileAvatarLibrary::SpriteList* _avatars = &EMPTY;
    bool _isLoaded = false;
    Engine::Event<> _avatarsLoaded;

    static inline const ProfileAvatarLibrary::SpriteList EMPTY{};
};

}  // namespace ZAV::Runtime::Services
