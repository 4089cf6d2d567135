// The program's own sounds: well-formed WAV files, audible, of the stated length.
#include "inspector/media/SynthesizedSound.h"


#include <gtest/gtest.h>

namespace {

// Takes the generated sounds apart as WAV files, checking header fields first and then the
// samples. field() puts a little-endian number together from its last byte down, so the bytes 10
// 00 in hex read as 16.
uint32_t field(const QByteArray& bytes, int at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

TEST(SynthesizedSoundTest, ClickAndShotAreMonoPcmWavOfTheirLength) {
    const struct {
        const char* name;
        QByteArray wav;
        double seconds;
    } cases[] = {
        {"click", pw::SynthesizedSound::click(), 0.06},
        {"shot", pw::SynthesizedSound::shot(), 0.18},
    };
    for (const auto& sound : cases) {
        SCOPED_TRACE(sound.name);
        const QByteArray& wav = sound.wav;
        // Stops the test on a short array, since the reads below reach up to byte 43.
        ASSERT_GE(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        // The RIFF size leaves out its own first 8 bytes, the tag and the size.
        EXPECT_EQ(field(wav, 4, 4), uint32_t(wav.size() - 8));
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(field(wav, 20, 2), 1u) << "PCM";
        EXPECT_EQ(field(wav, 22, 2), 1u) << "mono";
        EXPECT_EQ(field(wav, 24, 4), uint32_t(pw::SynthesizedSound::SampleRate));
        EXPECT_EQ(field(wav, 34, 2), 16u);
        EXPECT_EQ(wav.mid(36, 4), "data");
        const uint32_t dataSize = field(wav, 40, 4);
        EXPECT_EQ(dataSize, uint32_t(wav.size() - 44));
        // A mono 16-bit sample takes two bytes, so half the data size over the rate gives seconds.
        EXPECT_NEAR(dataSize / 2.0 / pw::SynthesizedSound::SampleRate, sound.seconds, 0.005);
        int loudest = 0;
        // The cast to int16_t restores the sign: FFFF becomes -1, not 65535.
        for (int at = 44; at + 1 < wav.size(); at += 2)
            loudest = std::max(loudest, std::abs(int(int16_t(field(wav, at, 2)))));
        EXPECT_GT(loudest, 8000) << "audible";
    }
    EXPECT_EQ(pw::SynthesizedSound::shot(), pw::SynthesizedSound::shot()) << "the same every run";
}

} // namespace
