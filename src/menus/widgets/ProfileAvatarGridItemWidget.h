/*
 * Keeps a cell's parts, its audio references and the data of its present use, so that one cell can
 * be set up again for another avatar. SetParts has to come before Configure, which works on the
 * parts known at that moment. SetSelected and SetSaved then change the look without touching the
 * index or the handler.
 */
#pragma once
// One avatar cell of the profile popup's grid: the picture, a selection frame and a check mark; a tap
// plays the interface click and tells the popup the cell's index.

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/elements/BaseWidget.h"

#include <functional>
#include <memory>

namespace ZAV::Runtime::Core {
struct AudioConfigSO;
}  // namespace ZAV::Runtime::Core

namespace ZAV::Runtime::Services {
class IAudioManager;
}  // namespace ZAV::Runtime::Services

class ProfileAvatarGridItemWidget : public ZAV::Runtime::Services::BaseWidget {
public:
    int AvatarIndex() const { return _avatarIndex; }
    void SetAudioReferences(std::shared_ptr<ZAV::Runtime::Services::IAudioManager> audioManager,
                            std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> audioConfig);
    // The click listener goes to the button set so far; a button given later gets none until the
    // next call.
    void Configure(std::shared_ptr<Engine::Sprite> avatarSprite, int index, std::function<void(int)> onClicked);
    void SetSelected(bool isSelected);
    void SetSaved(bool isSaved);
    void PlayClickSound();

    // Authoring.
    void SetParts(Engine::Image* avatar, Engine::GameObject* frame, Engine::GameObject* checkMark,
                  Engine::Button* button) {
        _avatarImage = avatar;
        _frameObject = frame;
        _checkMarkObject = checkMark;
        _button = button;
    }
    Engine::Button* ButtonPart() const { return _button.Get(); }
    bool FrameShown() const;
    bool CheckMarkShown() const;

private:
    // Any of the four parts may be absent: each use checks for null and skips just that part.
    Engine::Ref<Engine::Image> _avatarImage;
    Engine::Ref<Engine::GameObject> _frameObject;
    Engine::Ref<Engine::GameObject> _checkMarkObject;
    Engine::Ref<Engine::Button> _button;
    int _avatarIndex = 0;
    std::function<void(int)> _onClicked;
    std::shared_ptr<ZAV::Runtime::Services::IAudioManager> _audioManager;
    std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> _audioConfig;
    // Replaced at each Configure, which keeps one listener per cell.
    Engine::Subscription _clickListener;
};
