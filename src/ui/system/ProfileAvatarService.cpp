/*
 * Serves lookups from a borrowed pointer to the library's list, or to a shared empty list when
 * there is no library. Loading happens on start, on a change of library, or on the first lookup if
 * a library is waiting, and each load raises the event.
 */
#include "ui/system/ProfileAvatarService.h"

namespace ZAV::Runtime::Services {

Engine::Task<> ProfileAvatarService::StartAsync(Engine::CancellationToken /*token*/) {
    // Without a library the list is loaded and empty: whoever waits for the avatars must not wait for ever.
    if (!_isLoaded) Load();
    return Engine::Task<>::CompletedTask();
}

void ProfileAvatarService::SetLibrary(std::shared_ptr<ProfileAvatarLibrary> library) {
    if (library == _library) return;
    _library = std::move(library);
    // Load must follow at once: the old library may just have been released, and the list pointer
    // still refers to it.
    _isLoaded = false;
    Load();
}

void ProfileAvatarService::Load() {
    _avatars = _library ? &_library->Avatars() : &EMPTY;
    // Set before the event, so a listener that asks for a sprite does not trigger a second load.
    _isLoaded = true;
    _avatarsLoaded.Invoke();
}

void ProfileAvatarService::EnsureLoaded() {
    // Without a library a lookup simply fails and leaves the empty load to StartAsync.
    if (!_isLoaded && _library) Load();
}

bool ProfileAvatarService::TryGetSprite(int index, std::shared_ptr<Engine::Sprite>& sprite) {
    EnsureLoaded();
    sprite.reset();
    if (!_isLoaded || index < 0 || index >= static_cast<int>(_avatars->size())) return false;
    sprite = (*_avatars)[static_cast<size_t>(index)];
    // A valid index that holds an empty entry also counts as not found.
    return sprite != nullptr;
}

bool ProfileAvatarService::TryGetSprite(const std::string& name, std::shared_ptr<Engine::Sprite>& sprite, int& index) {
    EnsureLoaded();
    sprite.reset();
    index = -1;
    if (!_isLoaded || name.empty()) return false;
    for (size_t i = 0; i < _avatars->size(); ++i) {
        const auto& entry = (*_avatars)[i];
        if (entry && entry->Name() == name) {
            sprite = entry;
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int ProfileAvatarService::FindSpriteIndex(const std::shared_ptr<Engine::Sprite>& sprite) {
    EnsureLoaded();
    if (!_isLoaded || !sprite) return -1;
    for (size_t i = 0; i < _avatars->size(); ++i) {
        if ((*_avatars)[i] == sprite) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ZAV::Runtime::Services
