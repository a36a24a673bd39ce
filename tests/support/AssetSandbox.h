#pragma once
// An asset host over a temporary asset folder whose catalogue the test writes. Drive() steps frames until
// a task has finished.

#include "engine/async/Task.h"
#include "support/AssetHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

// The asset folder is a base so that its path is known before the application is built on it.
class AssetSandbox : private TempFolder, public AssetHost {
public:
    // `catalogueAssets` is the JSON text of the catalogue's "assets" list; null writes no catalogue.
    explicit AssetSandbox(const char* catalogueAssets)
        : AssetHost(Options(TempFolder::Path() / "assets")), root(TempFolder::Path() / "assets") {
        std::filesystem::create_directories(root);
        if (catalogueAssets)
            Write("catalogue/settings.json", std::string(R"({"version": 1, "assets": )") + catalogueAssets + "}");
    }

    void Write(const std::string& relative, const std::string& text) const {
        auto file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Steps frames (giving the loader's worker time) until the task has finished.
    template <typename T>
    void Drive(const Engine::Task<T>& task, int maxFrames = 500) {
        Wait([&] { return task.IsCompleted(); }, maxFrames, std::chrono::milliseconds(1));
        ASSERT_TRUE(task.IsCompleted());
    }
    template <typename T>
    T Run(const Engine::Task<T>& task) {
        Drive(task);
        return task.GetResult();
    }

    std::filesystem::path root;

private:
    static Engine::ApplicationOptions Options(const std::filesystem::path& assets) {
        Engine::ApplicationOptions options;
        options.backend = Engine::Backend::Headless;
        options.renderer = Engine::RendererKind::Null;
        options.assetFolder = assets;
        return options;
    }
};

}  // namespace TestSupport
