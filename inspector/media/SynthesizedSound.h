// SynthesizedSound: the program's short sounds, made as WAV data in code.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace pw {

// 16-bit mono PCM WAV files at 44.1 kHz, the same bytes on every run.
class SynthesizedSound {
public:
    static constexpr int SampleRate = 44100;

    // A countdown tick: a short, high, quickly damped tone (about 60 ms).
    static QByteArray click();
    // A shutter: two damped noise bursts, the blade opening and closing (about 180 ms).
    static QByteArray shot();
    // The WAV container around little-endian 16-bit mono samples.
    static QByteArray wavFile(const std::vector<int16_t>& samples);
};

} // namespace pw
