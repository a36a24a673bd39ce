/*
 * Gives menu tests a UI host in which the menus run on real records while sound, saving and
 * vibration are only recorded. Both constructors run Setup, which fills in the canvas, templates
 * and sound names. A test then changes the public members, calls BuildScope, initialises the host
 * and steps frames. The container and the test share the same objects, so a test changes a record
 * or reads the recorded calls directly through the members.
 */
#pragma once
// The UI framework host with the menus' templates, a scene scope holding the services the menus resolve
// (real save records, an audio manager and a save service that record what they were asked) and a
// recorder of the device's vibrations.

#include "config/AudioConfigSO.h"
#include "config/ProgressionConfigSO.h"
#include "core/services/BalanceService.h"
#include "core/services/GameStartContext.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/ui/CanvasScaler.h"
#include "feedback/IAudioManager.h"
#include "feedback/haptics/HapticService.h"
#include "menus/MenuTemplates.h"
#include "save/records/MOXAppSettingsData.h"
#include "save/records/MOXPlayerDataData.h"
#include "support/BuildPaths.h"
#include "support/FakeSaveSystem.h"
#include "support/RecordingAudio.h"
#include "support/RecordingHaptics.h"
#include "support/UIFrameworkHost.h"
#include "ui/system/ProfileAvatarService.h"

#include <memory>
#include <string>
#include <vector>

namespace MenuTest {

// An empty 8 x 8 picture is enough, because tests tell avatars apart by index or by sprite object
// and not by what they show.
inline std::shared_ptr<Engine::Sprite> Avatar(const std::string& name) {
    return Engine::Sprite::FromSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)", name);
}

class MenuHost : public TestSupport::UIFrameworkHost {
public:
    MenuHost() { Setup(); }
    explicit MenuHost(const Engine::ApplicationOptions& options) : UIFrameworkHost(options) { Setup(); }
    // Called from the constructor bodies, when the base class and all members already exist; it
    // writes to both.
    void Setup() {
        // Layers scaled as the game's are: the templates are laid out at the reference portrait size, and
        // what lies outside the window cannot be tapped.
        auto& canvas = config->_canvasSettings;
        canvas.AddScaler = true;
        canvas.ScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        canvas.ReferenceResolution = {1080.f, 1920.f};
        canvas.ScreenMatchMode = Engine::CanvasScaler::ScreenMatchMode::Expand;
        ZAV::Runtime::Core::UI::RegisterMenuTemplates(*templates, TestPaths::AssetDir());
        audioConfig->ClickSound = "audio/sfx_click";
        audioConfig->MenuMusic = "audio/music_menu";
        audioConfig->InterfaceSounds = {"audio/sfx_ui_avatar", "audio/sfx_ui_button"};
        // The record counts as loaded from the start, without a load having run.
        player->IsLoaded = true;
        App().SetHaptics(std::make_unique<TestSupport::RecordingHaptics>());
        // The application owns the recorder, and this pointer only looks at it. It would be left
        // dangling if a test installed other haptics.
        haptics = dynamic_cast<TestSupport::RecordingHaptics*>(&App().GetHaptics());
    }
    // The switch is static, so it outlives the host. Turning it on again keeps a test that
    // disabled vibrations from silencing the next one.
    ~MenuHost() override { ZAV::Runtime::Services::HapticService::HapticService::SetHapticsEnabled(true); }

    // The scene scope the factory injects new elements from; call before the first show.
    void BuildScope(bool withSettingsRecord = true) {
        Engine::ContainerBuilder builder;
        builder.RegisterInstance(bus).AsSelf();
        builder.RegisterInstance(audio).As<ZAV::Runtime::Services::IAudioManager>();
        builder.RegisterInstance(audioConfig).AsSelf();
        builder.RegisterInstance(save).As<ZAV::SaveSystem::ISaveSystemService>();
        // Passing false leaves the settings interface unregistered, for tests of menus that have
        // to do without that record.
        if (withSettingsRecord) builder.RegisterInstance(save->settings).As<ZAV::SaveSystem::IMOXAppSettingsData>();
        builder.RegisterInstance(player).As<ZAV::SaveSystem::IMOXPlayerDataData>();
        builder.RegisterInstance(startContext).As<ZAV::Runtime::Core::IGameStartContext>();
        builder.RegisterInstance(avatars).AsSelf();
        builder.RegisterInstance(balance).As<ZAV::Runtime::Services::IBalanceService>();
        builder.RegisterInstance(progression).AsSelf();
        // Built on an empty shared_ptr, this handle points at the UI system without owning it, so
        // releasing the scope does not delete it. The system has to outlive every user of the
        // handle.
        builder.RegisterInstance(std::shared_ptr<ZAV::Runtime::Services::IUISystem>(std::shared_ptr<void>(), system))
            .As<ZAV::Runtime::Services::IUISystem>();
        _scene = std::make_unique<Engine::Scope>(Engine::Scope::Build(std::move(builder)));
        // The resolver is taken from the stored scope, so _scene has to be assigned first.
        sceneResolvers->SetCurrentResolver(_scene->WeakResolver().lock());
    }
    // Avatars named a0..a{count-1}.
    void GiveAvatars(int count) {
        // Each call replaces the library. A count of 0 hands over an empty library, which is not
        // the same as never calling this and leaving the service without one.
        library = std::make_shared<ZAV::Runtime::Services::ProfileAvatarLibrary>();
        for (int i = 0; i < count; ++i) library->_avatars.push_back(Avatar("a" + std::to_string(i)));
        avatars->SetLibrary(library);
    }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        // rfind with position 0 only matches at the start of the line, so "popup-opened" finds
        // "popup-opened main-menu profile" but not a line that has the word further on.
        for (const auto& line : eventLog.lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    std::shared_ptr<TestSupport::RecordingAudio> audio = std::make_shared<TestSupport::RecordingAudio>();
    std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> audioConfig =
        std::make_shared<ZAV::Runtime::Core::AudioConfigSO>();
    std::shared_ptr<TestSupport::FakeSaveSystem> save = std::make_shared<TestSupport::FakeSaveSystem>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player = std::make_shared<ZAV::SaveSystem::MOXPlayerDataData>();
    std::shared_ptr<ZAV::Runtime::Core::GameStartContext> startContext =
        std::make_shared<ZAV::Runtime::Core::GameStartContext>();
    std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarService> avatars =
        std::make_shared<ZAV::Runtime::Services::ProfileAvatarService>();
    std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarLibrary> library;
    // Built from player, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::shared_ptr<ZAV::Runtime::Services::BalanceService> balance =
        std::make_shared<ZAV::Runtime::Services::BalanceService>(player, bus);
    std::shared_ptr<ZAV::Runtime::Core::ProgressionConfigSO> progression =
        std::make_shared<ZAV::Runtime::Core::ProgressionConfigSO>();
    TestSupport::RecordingHaptics* haptics = nullptr;

private:
    // Declared last and so destroyed first, which lets the scope go before the services registered
    // in it.
    std::unique_ptr<Engine::Scope> _scene;
};

}  // namespace MenuTest
