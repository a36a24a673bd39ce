/*
 * Turns the bytes of a WAV file into interleaved float samples and measures their loudness.
 * DecodeWav walks the chunks in file order, takes the layout from the format chunk and returns at
 * the first data chunk, so the format has to come first. Each refusal goes through Fail, which
 * fills in the reason only if the caller wants it.
 */
#include "engine/audio/WavData.h"

#include <cmath>
#include <cstring>

namespace Engine {

namespace {

uint32_t ReadU32(const uint8_t* p) {
    // The top byte is widened to unsigned first, since shifting it as an int could run into the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::optional<WavData> Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

float WavData::Peak() const {
    float peak = 0.f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float WavData::Rms() const {
    // Without samples the mean would be 0 / 0.
    if (samples.empty()) return 0.f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a RIFF/WAVE file");
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        size_t bodyStart = pos + 8;
        // Compared by subtraction, which cannot wrap: the loop condition has already ensured that
        // bodyStart is within the file.
        if (size > bytes.size() - bodyStart) return Fail(error, "a chunk runs past the end of the file");
        const uint8_t* body = bytes.data() + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail(error, "the format chunk is too short");
            format = ReadU16(body);
            channels = ReadU16(body + 2);
            rate = ReadU32(body + 4);
            bits = ReadU16(body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && size >= 26) format = ReadU16(body + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(error, "the data chunk comes before the format chunk");
            bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            bool flt = format == 3 && bits == 32;
            // Past these checks the sample width is 1 to 4 bytes and the channel count is not
            // zero, which the divisions below depend on.
            if (!pcm && !flt) return Fail(error, "unsupported sample format");
            if (channels == 0 || rate == 0) return Fail(error, "no channels or no sample rate");
            size_t width = bits / 8;
            size_t count = size / width;
            WavData out;
            out.sampleRate = static_cast<int>(rate);
            out.channels = channels;
            // Keeps whole frames only: 7 samples in 2 channels become 6.
            out.samples.resize(count - count % channels);
            for (size_t i = 0; i < out.samples.size(); ++i) {
                const uint8_t* s = body + i * width;
                float v = 0.f;
                if (flt) {
                    uint32_t raw = ReadU32(s);
                    std::memcpy(&v, &raw, 4);
                } else if (bits == 8) {
                    // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives
                    // about 0.992.
                    v = (static_cast<int>(s[0]) - 128) / 128.f;
                } else if (bits == 16) {
                    v = static_cast<int16_t>(ReadU16(s)) / 32768.f;
                } else if (bits == 24) {
                    // The three bytes go into the top of the word so that the sign bit lands in
                    // place; dividing by 256 then undoes the shift. Bytes FF FF FF make -256, then
                    // -1.
                    int32_t raw =
                        static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<uint32_t>(s[2]) << 24));
                    v = static_cast<float>(raw / 256) / 8388608.f;
                } else {
                    v = static_cast<float>(static_cast<int32_t>(ReadU32(s)) / 2147483648.0);
                }
                out.samples[i] = v;
            }
            return out;
        }
        // Chunks are padded to an even length that their size leaves out: a body of 5 bytes moves
        // on by 6.
        pos = bodyStart + size + (size & 1u);
    }
    return Fail(error, "no data chunk");
}

}  // namespace Engine
