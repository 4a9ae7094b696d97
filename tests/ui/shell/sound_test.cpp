// The sound output's mixer: its sums, loops, stops, rates and refusals.
#include "ui/shell/sound.hpp"

#include <gtest/gtest.h>

#include "formats/qm/sound/pcm.hpp"

namespace ui::shell::sound {
namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A WAV image of `frames` frames of one constant sample.
std::vector<uint8_t> constant(int16_t value, uint32_t frames, uint16_t channels = 1, uint32_t rate = OUTPUT_RATE) {
    qm::sound::Pcm p;
    p.rate = rate;
    p.channels = channels;
    for (uint32_t i = 0; i < frames * channels; ++i) {
        p.data.push_back(uint8_t(uint16_t(value)));
        p.data.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return p.to_wav();
}

TEST(Mixer, SumsPlayingSoundsAtTheirVolumesAndClamps) {
    Mixer m;
    const auto a = m.load(constant(10000, 4)), b = m.load(constant(-4000, 2));
    ASSERT_TRUE(a && b);
    m.play(*a, false, 0.5f);
    m.play(*b, false, 1.0f);
    std::vector<int16_t> out(12);
    m.mix(out);
    EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, 1000, 1000, 5000, 5000, 5000, 5000, 0, 0, 0, 0}));
    const auto loud = m.load(constant(30000, 1));
    m.play(*loud, true, 1);
    const auto twin = m.load(constant(30000, 1));
    m.play(*twin, true, 1);
    m.mix(out);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[11], 32767) << "a looped sound goes round";
    m.set_volume(*twin, 0);
    m.stop(*loud);
    m.mix(out);
    EXPECT_EQ(out[0], 0);
    m.remove(*twin);
    m.play(*twin, false, 1);  // a deleted sound plays nothing
    m.mix(out);
    EXPECT_EQ(out[0], 0);
}

TEST(Mixer, StereoAndOtherRatesAndRefusals) {
    Mixer m;
    qm::sound::Pcm lr;
    lr.rate = OUTPUT_RATE / 2;
    lr.channels = 2;
    for (int16_t v : {int16_t(100), int16_t(-100), int16_t(200), int16_t(-200)}) {
        lr.data.push_back(uint8_t(uint16_t(v)));
        lr.data.push_back(uint8_t(uint16_t(v) >> 8));
    }
    const auto id = m.load(lr.to_wav());
    ASSERT_TRUE(id);
    m.play(*id, false, 1);
    std::vector<int16_t> out(10);
    m.mix(out);
    EXPECT_EQ(out, (std::vector<int16_t>{100, -100, 100, -100, 200, -200, 200, -200, 0, 0}))
        << "half the rate: each frame twice";

    // No rate, no channels, no WAV at all: nothing to play.
    std::vector<uint8_t> zero_rate = constant(1, 4), zero_channels = constant(1, 4);
    for (int i = 24; i < 28; ++i) zero_rate[size_t(i)] = 0;
    zero_channels[22] = zero_channels[23] = 0;
    EXPECT_FALSE(m.load(zero_rate));
    EXPECT_FALSE(m.load(zero_channels));
    EXPECT_FALSE(m.load(bytes("not a sound")));
}

}  // namespace
}  // namespace ui::shell::sound
