#pragma once
// A headless application on a fresh temporary data folder, for tests that need the frame loop.

#include "engine/core/Application.h"

#include <filesystem>
#include <memory>

namespace TestSupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Null renderer unless asked otherwise; a fixed 1/60 s step.
Engine::ApplicationOptions HeadlessOptions(const std::filesystem::path& dataFolder,
                                           Engine::RendererKind renderer = Engine::RendererKind::Null);

}  // namespace TestSupport
