#pragma once
// Facts about the machine the game runs on. Members are virtual so tests can stand in their own values.
// Main thread only (the graphics name and refresh rate are set by the application's renderer).

#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

struct RefreshRate {
    uint32_t numerator = 60;
    uint32_t denominator = 1;
    double Value() const { return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator; }
};

class DeviceInfo {
public:
    // `dataFolder` holds the generated device id when the machine has no machine id.
    explicit DeviceInfo(std::filesystem::path dataFolder = {});
    virtual ~DeviceInfo() = default;

    virtual int32_t SystemMemorySizeMB() const;
    virtual int32_t ProcessorCount() const;
    virtual std::string GraphicsDeviceName() const { return _graphicsDeviceName; }
    virtual RefreshRate DisplayRefreshRate() const { return _refreshRate; }
    virtual std::string DeviceModel() const;
    virtual std::string OperatingSystem() const;
    // Stable per machine and per game; never the raw machine id.
    virtual std::string DeviceUniqueIdentifier() const;

    void SetGraphicsDeviceName(std::string name) { _graphicsDeviceName = std::move(name); }
    void SetDisplayRefreshRate(RefreshRate rate) { _refreshRate = rate; }

    // Exposed for tests: the id derived from a given machine id.
    static std::string DeriveDeviceId(const std::string& machineId);

private:
    std::filesystem::path _dataFolder;
    std::string _graphicsDeviceName = "unknown";
    RefreshRate _refreshRate;
    mutable std::string _deviceId;
};

}  // namespace Engine
