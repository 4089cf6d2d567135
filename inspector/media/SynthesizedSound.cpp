// The click and the shutter sound, computed sample by sample.
#include "inspector/media/SynthesizedSound.h"


#include <algorithm>
#include <cmath>
#include <numbers>

namespace pw {

namespace {

// Computes two short sounds as 16-bit samples and wraps them as WAV data in memory. click and shot
// each fill a vector with decaying signals scaled by sample, then hand it to wavFile, which writes
// header and data through appendLE.
int16_t sample(double value) {
    return int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// A fixed linear congruential sequence in [-1, 1]: noise that is the same on every run.
class Noise {
public:
    double next() {
        _state = _state * 1664525u + 1013904223u;
        // The shift keeps the top 24 bits, 0 to 16777215; dividing by 8388608 gives 0 to just
        // under 2, so the result runs from -1 to just under 1.
        return double(_state >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t _state = 12345u;
};

void appendBurst(std::vector<int16_t>& samples, Noise& noise, double seconds, double decay,
                 double level) {
    const int count = int(seconds * SynthesizedSound::SampleRate);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / SynthesizedSound::SampleRate;
        samples.push_back(sample(level * noise.next() * std::exp(-t * decay)));
    }
}

void appendLE(QByteArray& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QByteArray SynthesizedSound::click() {
    std::vector<int16_t> samples;
    // Multiplying first keeps the integer arithmetic exact: 44100 * 60 / 1000 is 2646 samples,
    // whereas 60 / 1000 on its own would be 0.
    const int count = SampleRate * 60 / 1000;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / SampleRate;
        samples.push_back(
            sample(0.6 * std::sin(2 * std::numbers::pi * 2200 * t) * std::exp(-t * 90)));
    }
    return wavFile(samples);
}

QByteArray SynthesizedSound::shot() {
    std::vector<int16_t> samples;
    // Both bursts draw on this one generator, so the second continues the sequence instead of
    // repeating the first.
    Noise noise;
    appendBurst(samples, noise, 0.06, 70, 0.8);
    samples.insert(samples.end(), SampleRate * 40 / 1000, 0);
    appendBurst(samples, noise, 0.08, 50, 0.7);
    return wavFile(samples);
}

QByteArray SynthesizedSound::wavFile(const std::vector<int16_t>& samples) {
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    QByteArray bytes;
    bytes.append("RIFF");
    // The RIFF size leaves out its own 8-byte chunk header, so it is the 44-byte file header less
    // 8, plus the data.
    appendLE(bytes, 36 + dataSize, 4);
    bytes.append("WAVEfmt ");
    appendLE(bytes, 16, 4);             // format chunk size
    appendLE(bytes, 1, 2);              // PCM
    appendLE(bytes, 1, 2);              // mono
    appendLE(bytes, SampleRate, 4);
    appendLE(bytes, SampleRate * 2, 4); // bytes per second
    appendLE(bytes, 2, 2);              // bytes per frame
    appendLE(bytes, 16, 2);             // bits per sample
    bytes.append("data");
    appendLE(bytes, dataSize, 4);
    // The cast to uint16_t keeps the two's complement bits: -2 is written as the bytes FE FF.
    for (int16_t value : samples)
        appendLE(bytes, uint16_t(value), 2);
    return bytes;
}

} // namespace pw
