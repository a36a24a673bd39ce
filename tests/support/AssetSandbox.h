#pragma once
// A headless application with a scene manager and a live asset loader over a temporary asset folder
// whose catalogue the test writes. Drive() steps frames until a task has finished.

#include "engine/assets/AssetLoader.h"
#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace TestSupport {

class AssetSandbox {
public:
    // `catalogueAssets` is the JSON text of the catalogue's "assets" list; null writes no catalogue.
    explicit AssetSandbox(const char* catalogueAssets) {
        std::random_device rd;
        _sandbox = std::filesystem::temp_directory_path() / ("assetsandbox-" + std::to_string(rd()));
        root = _sandbox / "assets";
        std::filesystem::create_directories(root);
        if (catalogueAssets)
            Write("catalogue/settings.json", std::string(R"({"version": 1, "assets": )") + catalogueAssets + "}");
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = Engine::RendererKind::Null;
        options.dataFolder = _sandbox / "data";
        options.assetFolder = root;
        app = std::make_unique<Engine::Application>(options);
        scenes = std::make_unique<Engine::SceneManager>(*app);
        loader = std::make_unique<Engine::AssetLoader>(*app, templates, scenes.get());
    }
    ~AssetSandbox() {
        loader.reset();
        scenes.reset();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_sandbox, ignored);
    }
    AssetSandbox(const AssetSandbox&) = delete;
    AssetSandbox& operator=(const AssetSandbox&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        auto file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Steps frames (giving the loader's worker time) until the task has finished.
    template <typename T>
    void Drive(const Engine::Task<T>& task, int maxFrames = 500) {
        for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
            app->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.IsCompleted());
    }
    template <typename T>
    T Run(const Engine::Task<T>& task) {
        Drive(task);
        return task.GetResult();
    }

    std::filesystem::path root;
    std::unique_ptr<Engine::Application> app;
    std::unique_ptr<Engine::SceneManager> scenes;
    Engine::TemplateRegistry templates;
    std::unique_ptr<Engine::AssetLoader> loader;

private:
    std::filesystem::path _sandbox;
};

}  // namespace TestSupport
