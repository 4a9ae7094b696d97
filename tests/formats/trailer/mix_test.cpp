#include "formats/trailer/mix.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "core/trailer/sound_log.hpp"
#include "support/formats/sndfile_read.hpp"
#include "support/formats/trailer/mix_wav.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

qm::sound::Pcm pcm16(std::vector<int16_t> samples, uint16_t channels) {
    qm::sound::Pcm p;
    p.rate = trailer::MIX_RATE;
    p.channels = channels;
    p.bits = 16;
    for (int16_t s : samples) {
        p.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s)));
        p.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return p;
}

qm::sound::Pcm pcm8(uint8_t byte, size_t frames) {
    qm::sound::Pcm p;
    p.rate = trailer::MIX_RATE;
    p.channels = 1;
    p.bits = 8;
    p.data.assign(frames, byte);
    return p;
}

// The mix read back by libsndfile.
morvek_test::SndfileRead read_back(const std::vector<uint8_t>& wav) {
    // A folder of its own: the cases run side by side in other processes.
    const morvek_test::TempDir dir;
    const fs::path path = dir.path() / "mix_test.wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    return morvek_test::sndfile_read(path);
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

TEST(TrailerMix, TheFileHasOneFramePerSampleOfTheShot) {
    struct Case {
        double duration;
        uint32_t data_bytes;
    } cases[] = {{0, 0}, {-3, 0}, {1.5, 288000}, {1.0 / 96000, 4}};
    for (const auto& c : cases) {
        auto wav = morvek_test::mix_wav({}, c.duration);
        ASSERT_TRUE(wav);
        ASSERT_EQ(wav->size(), 44u + c.data_bytes) << c.duration;
        EXPECT_EQ(std::memcmp(wav->data(), "RIFF", 4), 0);
        EXPECT_EQ(u32_at(*wav, 4), 36 + c.data_bytes);
        EXPECT_EQ(u32_at(*wav, 40), c.data_bytes);
        if (c.data_bytes == 0) continue;
        auto r = read_back(*wav);
        EXPECT_EQ(r.rate, 48000);
        EXPECT_EQ(r.channels, 2);
        EXPECT_EQ(r.samples.size(), c.data_bytes / 2);
    }
    // Four GiB of samples do not fit the RIFF length.
    EXPECT_FALSE(morvek_test::mix_wav({}, 86400));
}

TEST(TrailerMix, SoundsAddInThirtyTwoBitsAndClampOnce) {
    const double frame = 1.0 / 48000;
    struct Case {
        const char* what;
        std::vector<morvek_test::MixInput> inputs;
        std::vector<int16_t> want;  // the first four frames, left and right
    } cases[] = {
        {"two loud sounds",
         {{{}, pcm16({30000, -30000}, 2), 0, 1}, {{}, pcm16({30000, -30000}, 2), 0, 1}},
         {32767, -32768, 0, 0, 0, 0, 0, 0}},
        {"a loud sound taken back by a negative one",
         {{{}, pcm16({30000, 30000}, 2), 0, 1},
          {{}, pcm16({30000, 30000}, 2), 0, 1},
          {{}, pcm16({-30000, -30000}, 2), 0, 1}},
         {30000, 30000, 0, 0, 0, 0, 0, 0}},
        {"mono 8-bit silence and full scale with gain",
         {{{}, pcm8(128, 2), 0, 1}, {{}, pcm8(255, 1), 2 * frame, 0.5f}},
         {0, 0, 0, 0, 16256, 16256, 0, 0}},
        {"a start before 0", {{{}, pcm16({100, 200, 300}, 1), -1, 1}}, {100, 100, 200, 200, 300, 300, 0, 0}},
        {"a limit", {{2 * frame, pcm16({1, 2, 3, 4}, 1), 0, 1}}, {1, 1, 2, 2, 0, 0, 0, 0}},
        {"truncated toward zero", {{{}, pcm16({-3, 3}, 2), 0, 0.5f}}, {-1, 1, 0, 0, 0, 0, 0, 0}},
        {"cut at the end", {{{}, pcm16({7, 7, 7, 7, 7, 7}, 1), 3 * frame, 1}}, {0, 0, 0, 0, 0, 0, 7, 7}},
        {"starting at the end", {{{}, pcm16({7}, 1), 4 * frame, 1}}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto wav = morvek_test::mix_wav(c.inputs, 4 * frame);
        ASSERT_TRUE(wav);
        auto r = read_back(*wav);
        EXPECT_EQ(r.samples, c.want) << c.what;
    }
}

TEST(TrailerMix, SoundsAtAnotherRateAreResampledFirst) {
    qm::sound::Pcm slow = pcm16(std::vector<int16_t>(24000, 1000), 1);
    slow.rate = 24000;
    auto wav = morvek_test::mix_wav({{{}, slow, 0, 1}}, 2);
    ASSERT_TRUE(wav);
    auto r = read_back(*wav);
    ASSERT_EQ(r.samples.size(), 2u * 96000);
    // A second of sound at half the rate fills the first second of the mix.
    EXPECT_NEAR(r.samples[2 * 24000], 1000, 2);
    EXPECT_EQ(r.samples[2 * 60000], 0);
}

// The mix as the frames go holds the sounds playing and one block, never
// the track: a long shot holds no more than a short one, and its frames all
// come out, past what one WAV file could take.
TEST(TrailerMix, AStreamedMixHoldsTheSoundsPlayingWhateverTheShotsLength) {
    const auto effect = std::make_shared<const qm::sound::Pcm>(pcm16(std::vector<int16_t>(2 * 48000 * 2, 100), 2));
    const auto music = std::make_shared<const qm::sound::Pcm>(pcm16(std::vector<int16_t>(48000 * 60, 50), 1));
    const auto run = [&](double seconds, uint64_t& bytes) {
        size_t peak = 0;
        uint64_t frames_seen = 0;
        int16_t last_left = 0;
        trailer::StreamMix mix([&](std::span<const uint8_t> block) {
            bytes += block.size();
            frames_seen += block.size() / 4;
            last_left = static_cast<int16_t>(block[block.size() - 4] | block[block.size() - 3] << 8);
            return true;
        });
        // At 30 frames a second: an effect every 10 s, a music track every 5 minutes.
        for (uint64_t frame = 0; frame < uint64_t(seconds * 30); ++frame) {
            const double t = double(frame) / 30;
            if (frame % 300 == 0) mix.add(effect, t, std::nullopt, 0.9f);
            if (frame % 9000 == 0) mix.add(music, t, std::nullopt, 0.6f);
            EXPECT_TRUE(mix.advance(t));
            peak = std::max(peak, mix.held_bytes());
        }
        EXPECT_TRUE(mix.advance(seconds));
        EXPECT_EQ(mix.frames_out(), trailer::mix_frames(seconds));
        EXPECT_EQ(frames_seen, trailer::mix_frames(seconds));
        EXPECT_EQ(last_left, 0) << "the last music ended a minute after it started";
        return peak;
    };
    uint64_t short_bytes = 0, long_bytes = 0;
    const size_t short_peak = run(600, short_bytes), long_peak = run(6.5 * 3600, long_bytes);
    EXPECT_EQ(short_bytes, 600u * 48000 * 4);
    EXPECT_EQ(long_bytes, uint64_t(6.5 * 3600) * 48000 * 4);
    EXPECT_GT(long_bytes, uint64_t{std::numeric_limits<uint32_t>::max()});
    EXPECT_EQ(long_peak, short_peak);
    // The music, the effect and one block of room, at most.
    EXPECT_LE(long_peak, music->data.size() + effect->data.size() + 12 * trailer::MIX_BLOCK + 256);
}

// A sound added once its start has gone out plays from the first frame
// not out yet; the others play on over it.
TEST(TrailerMix, ALateSoundPlaysFromTheFirstFrameNotOut) {
    std::vector<int16_t> got;
    trailer::StreamMix mix([&](std::span<const uint8_t> block) {
        for (size_t i = 0; i + 1 < block.size(); i += 2)
            got.push_back(static_cast<int16_t>(block[i] | block[i + 1] << 8));
        return true;
    });
    const auto one = [](int16_t v) {
        return std::make_shared<const qm::sound::Pcm>(pcm16(std::vector<int16_t>(10, v), 1));
    };
    const double frame = 1.0 / 48000;
    mix.add(one(1000), 0, std::nullopt, 1);
    mix.add(one(7), 0, std::nullopt, 1);
    ASSERT_TRUE(mix.advance(2 * frame));
    mix.add(one(20), 2 * frame, std::nullopt, 1);
    mix.add(one(300), frame, 1 * frame, 1);  // late: from the first frame not out
    ASSERT_TRUE(mix.advance(4 * frame));
    EXPECT_EQ(got, (std::vector<int16_t>{1007, 1007, 1007, 1007, 1327, 1327, 1027, 1027}));
}

TEST(TrailerMix, TheLogGivesStartsInSeconds) {
    trailer::SoundLog log;
    log.push(0, trailer::SoundEntry::Kind::Music, "theme");
    log.push(45, trailer::SoundEntry::Kind::Effect, "step");
    auto starts = log.starts(30);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].seconds, 0);
    EXPECT_EQ(starts[0].entry->name, "theme");
    EXPECT_EQ(starts[1].seconds, 1.5);
    EXPECT_EQ(starts[1].entry->kind, trailer::SoundEntry::Kind::Effect);
}

}  // namespace
