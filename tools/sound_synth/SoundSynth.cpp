// Renders one sound recipe (JSON) into a 16-bit mono WAV file:
//
//   sound_synth <recipe.json> <out.wav>
//
// A recipe names its length, the peak it is normalised to and a list of voices that are mixed:
//
//   { "duration": 0.03, "peak": 0.35, "seed": 7, "loop": false,
//     "voices": [ { "type": "tone", "freq": 1200, "length": 0.03, "attack": 0.001, "decay": 0.006 } ] }
//
// Voice types: "tone" (an oscillator, optionally swept), "notes" (tones at MIDI pitches and times, each
// [start, midi, length, optional level]),
// "noise" (filtered noise), "rattle" (randomly spaced clicks), "pad" (sustained chords) and "bass"
// (plucked strings following chord roots). Every voice may carry "filter" {type lowpass|highpass|bandpass,
// freq, q}. In a loop, whatever sounds past the end is folded back onto the start, so the last sample
// runs on into the first without a seam.
//
// The output depends on nothing but the recipe: the random voices draw from a generator seeded by the
// recipe, and samples are quantised without dither.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// The longest a voice may ring past the clip's end (folded back in a loop, cut otherwise).
constexpr double kMaxTail = 4.0;

class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    double Bipolar() { return Unit() * 2.0 - 1.0; }

private:
    uint64_t _state;
};

double Num(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it == j.end() ? fallback : it->get<double>();
}

double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Biquad filters after the audio EQ cookbook.
class Biquad {
public:
    Biquad(const std::string& type, double freq, double q) {
        double w = 2.0 * kPi * freq / kRate;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double b0, b1, b2;
        if (type == "lowpass") {
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        } else if (type == "highpass") {
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        } else if (type == "bandpass") {
            b0 = alpha, b1 = 0, b2 = -alpha;
        } else {
            throw std::runtime_error("unknown filter type '" + type + "'");
        }
        double a0 = 1 + alpha;
        _b0 = b0 / a0, _b1 = b1 / a0, _b2 = b2 / a0, _a1 = -2 * c / a0, _a2 = (1 - alpha) / a0;
    }
    double Step(double x) {
        double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1, _x1 = x, _y2 = _y1, _y1 = y;
        return y;
    }

private:
    double _b0, _b1, _b2, _a1, _a2;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

void ApplyFilter(const json& voice, std::vector<double>& buffer) {
    auto it = voice.find("filter");
    if (it == voice.end()) return;
    Biquad filter(it->value("type", "lowpass"), Num(*it, "freq", 1000), Num(*it, "q", 0.707));
    for (double& s : buffer) s = filter.Step(s);
}

// Attack (linear, or a quarter sine for crossfades), exponential decay, and a release that reaches zero
// at the end of `length`.
struct Envelope {
    double attack = 0.002;
    double decay = 0.0;  // time constant; 0: sustain
    double release = 0.005;
    bool power = false;

    static Envelope From(const json& j) {
        Envelope e;
        e.attack = Num(j, "attack", e.attack);
        e.decay = Num(j, "decay", e.decay);
        e.release = Num(j, "release", e.release);
        e.power = j.value("shape", "") == "power";
        return e;
    }
    double At(double t, double length) const {
        if (t < 0 || t >= length) return 0.0;
        double g = 1.0;
        if (attack > 0 && t < attack) g *= power ? std::sin(0.5 * kPi * t / attack) : t / attack;
        if (decay > 0) g *= std::exp(-t / decay);
        double left = length - t;
        if (release > 0 && left < release) g *= power ? std::sin(0.5 * kPi * left / release) : left / release;
        return g;
    }
};

enum class Wave { Sine, Triangle, Soft };

Wave ParseWave(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    // "soft": a sine with a little of its octave and twelfth, warmer than a bare sine.
    if (name == "soft") return Wave::Soft;
    throw std::runtime_error("unknown wave '" + name + "'");
}

double Oscillator(Wave wave, double phase) {
    double x = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * kPi * x);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(x - 0.5);
        case Wave::Soft:
            return std::sin(2 * kPi * x) + 0.25 * std::sin(4 * kPi * x) + 0.08 * std::sin(6 * kPi * x);
    }
    return 0.0;
}

// One tone into `out` from `start` for `length` seconds, its frequency swept exponentially from `from` to
// `to`, once per detune (cents).
void RenderTone(std::vector<double>& out, double start, double length, double from, double to, double amp,
                const std::string& waveName, const Envelope& env, const std::vector<double>& detunes) {
    Wave wave = ParseWave(waveName);
    size_t first = static_cast<size_t>(std::lround(start * kRate));
    size_t count = static_cast<size_t>(std::lround(length * kRate));
    double sweep = std::pow(to / from, 1.0 / (length * kRate));
    for (double cents : detunes) {
        double ratio = std::pow(2.0, cents / 1200.0);
        double phase = 0.0;
        double f = from * ratio;
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            out[first + i] += amp * env.At(t, length) * Oscillator(wave, phase) / static_cast<double>(detunes.size());
            phase += f / kRate;
            f *= sweep;
        }
    }
}

std::vector<double> Detunes(const json& voice) {
    std::vector<double> d = voice.value("detune", std::vector<double>{0.0});
    if (d.empty()) d.push_back(0.0);
    return d;
}

void Tone(const json& v, std::vector<double>& out) {
    double from = Num(v, "freq", 440), to = Num(v, "to", from);
    RenderTone(out, Num(v, "start", 0), Num(v, "length", 0.1), from, to, Num(v, "amp", 1), v.value("wave", "sine"),
               Envelope::From(v), Detunes(v));
}

void Notes(const json& v, std::vector<double>& out) {
    Envelope env = Envelope::From(v);
    auto detunes = Detunes(v);
    for (const json& n : v.at("notes")) {
        double hz = MidiToHz(n.at(1).get<double>());
        double amp = Num(v, "amp", 1) * (n.size() > 3 ? n.at(3).get<double>() : 1.0);
        RenderTone(out, n.at(0).get<double>(), n.at(2).get<double>(), hz, hz, amp, v.value("wave", "sine"), env,
                   detunes);
    }
}

void Noise(const json& v, std::vector<double>& out, Rng& rng) {
    size_t first = static_cast<size_t>(std::lround(Num(v, "start", 0) * kRate));
    double length = Num(v, "length", 0.05);
    size_t count = static_cast<size_t>(std::lround(length * kRate));
    Envelope env = Envelope::From(v);
    std::vector<double> burst(count);
    for (double& s : burst) s = rng.Bipolar();
    ApplyFilter(v, burst);
    double amp = Num(v, "amp", 1);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        out[first + i] += amp * env.At(static_cast<double>(i) / kRate, length) * burst[i];
    }
}

// Dice on wood: `count` clicks at random times within `span`, each a band-passed noise burst with a
// short knock under it, growing quieter as the dice settle.
void Rattle(const json& v, std::vector<double>& out, Rng& rng) {
    auto countRange = v.value("count", std::vector<int>{8, 12});
    int count = countRange.at(0) + static_cast<int>(rng.Unit() * (countRange.at(1) - countRange.at(0) + 1));
    double start = Num(v, "start", 0), span = Num(v, "span", 0.5), settle = Num(v, "settle", 0.3);
    double gap = Num(v, "minGap", 0.025);
    std::vector<double> times;
    // Gaps shrink as the dice lose energy; a random share of each keeps it from sounding mechanical.
    std::vector<double> weights;
    for (int i = 0; i < count; ++i) weights.push_back((1.0 - 0.6 * i / count) * rng.Range(0.5, 1.5));
    double total = 0;
    for (double w : weights) total += w;
    double t = 0;
    double free = std::max(span - gap * count, 0.0);
    for (int i = 0; i < count; ++i) {
        times.push_back(start + t);
        t += gap + free * weights[i] / total;
    }
    const json& click = v.at("click");
    const json& knock = v.at("knock");
    double amp = Num(v, "amp", 1);
    for (int i = 0; i < count; ++i) {
        double level = amp * std::exp(-(times[i] - start) / settle) * rng.Range(0.6, 1.0);
        json burst = click;
        burst["start"] = times[i];
        burst["amp"] = level * Num(click, "amp", 1);
        json filter = burst.value("filter", json::object());
        auto band = click.value("freqRange", std::vector<double>{1500, 4000});
        filter["type"] = "bandpass";
        filter["freq"] = rng.Range(band.at(0), band.at(1));
        filter["q"] = Num(click, "q", 2.0);
        burst["filter"] = filter;
        Noise(burst, out, rng);
        auto knockRange = knock.value("freqRange", std::vector<double>{250, 450});
        double hz = rng.Range(knockRange.at(0), knockRange.at(1));
        RenderTone(out, times[i], Num(knock, "length", 0.04), hz, hz * 0.9, level * Num(knock, "amp", 0.5), "sine",
                   Envelope::From(knock), {0.0});
    }
}

// Chords of `beatsPerChord` beats each, in order, `repeat` times; each note a pair of detuned tones
// swelling in and ringing into the next chord.
void Pad(const json& v, std::vector<double>& out) {
    double beat = 60.0 / Num(v, "bpm", 80);
    double chordLength = beat * Num(v, "beatsPerChord", 4);
    int repeat = v.value("repeat", 1);
    double ring = Num(v, "ring", 1.5);
    Envelope env = Envelope::From(v);
    env.release = ring;
    auto detunes = Detunes(v);
    std::string wave = v.value("wave", "triangle");
    double amp = Num(v, "amp", 1);
    const json& chords = v.at("chords");
    std::vector<double> layer(out.size());
    double at = 0;
    for (int r = 0; r < repeat; ++r) {
        for (const json& chord : chords) {
            for (const json& note : chord) {
                double hz = MidiToHz(note.get<double>());
                RenderTone(layer, at, chordLength + ring, hz, hz, amp / std::sqrt(chord.size()), wave, env, detunes);
            }
            at += chordLength;
        }
    }
    ApplyFilter(v, layer);
    for (size_t i = 0; i < out.size(); ++i) out[i] += layer[i];
}

// A plucked string (Karplus-Strong): a burst of seeded noise circulating through a damped averaging delay.
void Pluck(std::vector<double>& out, double start, double length, double hz, double amp, double damping, Rng& rng) {
    size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / hz)));
    std::vector<double> line(period);
    for (double& s : line) s = rng.Bipolar();
    size_t first = static_cast<size_t>(std::lround(start * kRate));
    size_t count = static_cast<size_t>(std::lround(length * kRate));
    Envelope env{0.002, 0.0, 0.06, false};
    size_t pos = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        size_t next = (pos + 1) % period;
        double s = line[pos];
        line[pos] = damping * 0.5 * (line[pos] + line[next]);
        pos = next;
        out[first + i] += amp * env.At(static_cast<double>(i) / kRate, length) * s;
    }
}

// Bass following chord roots: `pattern` is a list of [beat offset, semitones above the root, beats long].
void Bass(const json& v, std::vector<double>& out, Rng& rng) {
    double beat = 60.0 / Num(v, "bpm", 80);
    double chordLength = beat * Num(v, "beatsPerChord", 4);
    int repeat = v.value("repeat", 1);
    double amp = Num(v, "amp", 1), damping = Num(v, "damping", 0.996);
    std::vector<double> layer(out.size());
    const json& patterns = v.at("patterns");
    double at = 0;
    for (int r = 0; r < repeat; ++r) {
        const json& pattern = patterns.at(static_cast<size_t>(r) % patterns.size());
        for (const json& root : v.at("roots")) {
            for (const json& step : pattern) {
                double hz = MidiToHz(root.get<double>() + step.at(1).get<double>());
                Pluck(layer, at + step.at(0).get<double>() * beat, step.at(2).get<double>() * beat, hz, amp, damping,
                      rng);
            }
            at += chordLength;
        }
    }
    ApplyFilter(v, layer);
    for (size_t i = 0; i < out.size(); ++i) out[i] += layer[i];
}

std::vector<int16_t> Render(const json& recipe) {
    double duration = recipe.at("duration").get<double>();
    double peak = Num(recipe, "peak", 0.5);
    if (duration <= 0 || duration > 120) throw std::runtime_error("duration must be in (0, 120] seconds");
    if (peak <= 0 || peak > 0.9) throw std::runtime_error("peak must be in (0, 0.9]");
    bool loop = recipe.value("loop", false);
    size_t frames = static_cast<size_t>(std::lround(duration * kRate));
    std::vector<double> mix(frames + static_cast<size_t>(kMaxTail * kRate));
    Rng rng(recipe.value("seed", 1ull));
    for (const json& voice : recipe.at("voices")) {
        std::string type = voice.at("type").get<std::string>();
        std::vector<double> layer(mix.size());
        if (type == "tone") {
            Tone(voice, layer);
        } else if (type == "notes") {
            Notes(voice, layer);
        } else if (type == "noise") {
            Noise(voice, layer, rng);
        } else if (type == "rattle") {
            Rattle(voice, layer, rng);
        } else if (type == "pad") {
            Pad(voice, layer);
        } else if (type == "bass") {
            Bass(voice, layer, rng);
        } else {
            throw std::runtime_error("unknown voice type '" + type + "'");
        }
        // Noise, pad and bass filter what they make themselves; tones take the voice's filter here.
        if (type == "tone" || type == "notes") ApplyFilter(voice, layer);
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += layer[i];
    }
    if (loop) {
        for (size_t i = frames; i < mix.size(); ++i) mix[i % frames] += mix[i];
    }
    mix.resize(frames);
    if (!loop) {
        // A few milliseconds of fade so a cut tail does not click.
        size_t fade = std::min<size_t>(frames, kRate / 250);
        for (size_t i = 0; i < fade; ++i) mix[frames - 1 - i] *= static_cast<double>(i) / fade;
    }
    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) throw std::runtime_error("the recipe renders silence");
    double gain = peak / loudest;
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i) pcm[i] = static_cast<int16_t>(std::lround(mix[i] * gain * 32767.0));
    return pcm;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::string EncodeWav(const std::vector<int16_t>& pcm) {
    std::string out;
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out += "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (int16_t s : pcm) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sound_synth <recipe.json> <out.wav>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read the recipe");
        json recipe = json::parse(in);
        std::string wav = EncodeWav(Render(recipe));
        std::string temp = std::string(argv[2]) + ".part";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
            if (!out) throw std::runtime_error("cannot write the clip");
        }
        if (std::rename(temp.c_str(), argv[2]) != 0) throw std::runtime_error("cannot move the clip into place");
    } catch (const std::exception& error) {
        std::cerr << "sound_synth: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
