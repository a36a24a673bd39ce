#pragma once
// The audio manager as the root composition makes it: a template whose root carries the manager with its
// music, effect and stoppable-effect sources (ambient is made on demand), and the instantiation that names
// the object "AudioManager" and keeps it across scene loads. Register the result as the single
// IAudioManager and inject it in a build callback:
//   auto* audio = Audio::InstantiateAudioManager(*Audio::AudioManagerTemplate());
//   builder.RegisterComponent(audio).As<IAudioManager>();
//   builder.RegisterBuildCallback([audio](Engine::Resolver& r) { r.Inject(*audio); });

#include <memory>

namespace Engine {
class Template;
}

namespace ZAV::Runtime::Services::Audio {

class AudioManager;

inline constexpr const char* AUDIO_MANAGER_OBJECT_NAME = "AudioManager";

std::shared_ptr<const Engine::Template> AudioManagerTemplate();
// Null template: logs an error and makes nothing.
AudioManager* InstantiateAudioManager(const Engine::Template* audioManagerTemplate);

}  // namespace ZAV::Runtime::Services::Audio
