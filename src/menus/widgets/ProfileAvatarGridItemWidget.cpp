/*
 * Configure fills the cell and subscribes to its button; a tap then plays the first interface
 * sound and passes the stored index to the handler. Configure also hides the frame and the check
 * mark, so SetSelected and SetSaved belong after it. The two marks are independent of each other.
 */
#include "menus/widgets/ProfileAvatarGridItemWidget.h"

#include "config/AudioConfigSO.h"
#include "feedback/IAudioManager.h"

void ProfileAvatarGridItemWidget::SetAudioReferences(
    std::shared_ptr<ZAV::Runtime::Services::IAudioManager> audioManager,
    std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> audioConfig) {
    _audioManager = std::move(audioManager);
    _audioConfig = std::move(audioConfig);
}

void ProfileAvatarGridItemWidget::Configure(std::shared_ptr<Engine::Sprite> avatarSprite, int index,
                                            std::function<void(int)> onClicked) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(avatarSprite));
    _avatarIndex = index;
    _onClicked = std::move(onClicked);
    // Only this cell's own listener: a reused cell must not also call the handler of its last set-up.
    _clickListener.Reset();
    if (auto* button = _button.Get()) {
        // The handler and index are read from the members at the moment of the tap, not copied
        // into the listener.
        _clickListener = button->OnClick().Subscribe([this] {
            PlayClickSound();
            if (_onClicked) _onClicked(_avatarIndex);
        });
    }
    if (auto* check = _checkMarkObject.Get()) check->SetActive(false);
    if (auto* frame = _frameObject.Get()) frame->SetActive(false);
}

void ProfileAvatarGridItemWidget::SetSelected(bool isSelected) {
    if (auto* frame = _frameObject.Get()) frame->SetActive(isSelected);
    // The selected cell's button is switched off, and SetSelected(false) is what switches it on
    // again.
    if (auto* button = _button.Get()) button->SetInteractable(!isSelected);
}

void ProfileAvatarGridItemWidget::SetSaved(bool isSaved) {
    if (auto* check = _checkMarkObject.Get()) check->SetActive(isSaved);
}

void ProfileAvatarGridItemWidget::PlayClickSound() {
    // Missing audio or an empty sound list only makes the tap silent; the handler is still called.
    if (!_audioManager || !_audioConfig || _audioConfig->InterfaceSounds.empty()) return;
    _audioManager->PlaySFX(_audioConfig->InterfaceSounds.front());
}

bool ProfileAvatarGridItemWidget::FrameShown() const {
    auto* frame = _frameObject.Get();
    return frame && frame->ActiveSelf();
}

bool ProfileAvatarGridItemWidget::CheckMarkShown() const {
    auto* check = _checkMarkObject.Get();
    return check && check->ActiveSelf();
}
