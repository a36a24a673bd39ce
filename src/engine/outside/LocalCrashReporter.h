#pragma once
// The outside crash-report service stood in locally: exceptions, log texts and custom keys appended as
// JSON lines to a capped file in the data folder:
//   {"kind":"exception","text":"..."}  {"kind":"log","text":"..."}  {"kind":"key","key":"...","value":"..."}
// Main thread.

#include "engine/outside/CappedLineFile.h"
#include "engine/outside/ICrashReporter.h"
#include "engine/outside/LocalOutsideSettings.h"

#include <filesystem>

namespace Engine {

class LocalCrashReporter final : public ICrashReporter {
public:
    static constexpr const char* REPORT_FILE = "crash_reports.jsonl";

    LocalCrashReporter(const std::filesystem::path& dataFolder, const LocalOutsideSettings& settings = {});

    void LogException(const std::exception& error) override;
    void Log(const std::string& text) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;

    const CappedLineFile& ReportFile() const { return _file; }

private:
    CappedLineFile _file;
};

}  // namespace Engine
