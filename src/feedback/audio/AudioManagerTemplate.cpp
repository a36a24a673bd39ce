/*
 * Builds one root object that carries the manager and three sources, then hands those sources to
 * the manager. Instantiating such a template gives back the manager on its renamed, persistent
 * object, or null when none could be made, so callers must check the result.
 */
#include "feedback/audio/AudioManagerTemplate.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "feedback/audio/AudioManager.h"

namespace ZAV::Runtime::Services::Audio {

std::shared_ptr<const Engine::Template> AudioManagerTemplate() {
    return std::make_shared<const Engine::Template>(AUDIO_MANAGER_OBJECT_NAME, [](Engine::GameObject& root) {
        auto* manager = root.AddComponent<AudioManager>();
        auto* music = root.AddComponent<Engine::AudioSource>();
        music->SetOutputGroup("Music");
        music->SetStreamed(true);
        music->SetLoop(true);
        music->SetVolume(0.6f);
        auto* sfx = root.AddComponent<Engine::AudioSource>();
        sfx->SetOutputGroup("SFX");
        // Kept apart from the one-shot source because PlayStoppableSFX replaces the clip and loop
        // flag of its source, and StopStoppableSFX stops it.
        auto* stoppable = root.AddComponent<Engine::AudioSource>();
        stoppable->SetOutputGroup("SFX");
        manager->SetSources(music, nullptr, sfx, stoppable);
    });
}

AudioManager* InstantiateAudioManager(const Engine::Template* audioManagerTemplate) {
    if (!audioManagerTemplate) {
        Engine::Log::Error("[RootLifetimeScope] AudioManager template is not assigned; no audio manager exists.");
        return nullptr;
    }
    auto* manager = audioManagerTemplate->Instantiate<AudioManager>();
    if (!manager) return nullptr;
    manager->GetGameObject().SetName(AUDIO_MANAGER_OBJECT_NAME);
    manager->GetGameObject().DontDestroyOnLoad();
    return manager;
}

}  // namespace ZAV::Runtime::Services::Audio
