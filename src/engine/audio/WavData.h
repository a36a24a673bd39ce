#pragma once
// Reading RIFF/WAVE files (PCM 8/16/24/32-bit and 32-bit float) into float samples. The null backend
// needs a clip's length to know when it stops, and the tests measure the synthesised clips with it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    // Interleaved, in [-1, 1].
    std::vector<float> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double DurationSeconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
    float Peak() const;
    float Rms() const;
};

// Null (with the reason in `error` when given) for anything that is not a readable WAV file.
std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace Engine
