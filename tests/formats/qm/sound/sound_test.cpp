#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/temp_dir.hpp"
#include "formats/qm/sound/decode.hpp"
#include "formats/qm/sound/table.hpp"
#include "support/env.hpp"
#include "support/formats/sndfile_read.hpp"
#include "support/skip.hpp"

namespace {

using namespace qm::sound;
namespace fs = std::filesystem;
using testdir::ScratchDir;

std::string err_text(const auto& r) { return r ? std::string("ok") : r.error().text(); }

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A WAV image with the given chunks after "WAVE".
std::vector<uint8_t> riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                          const std::vector<uint32_t>& claimed = {}) {
    std::vector<uint8_t> o = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (size_t i = 0; i < chunks.size(); ++i) {
        auto& [id, body] = chunks[i];
        o.insert(o.end(), id.begin(), id.end());
        enc::le32(o, i < claimed.size() && claimed[i] ? claimed[i] : uint32_t(body.size()));
        o.insert(o.end(), body.begin(), body.end());
        if (body.size() % 2 && !(i < claimed.size() && claimed[i])) o.push_back(0);
    }
    return o;
}

std::vector<uint8_t> fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> b;
    enc::le16(b, tag);
    enc::le16(b, channels);
    enc::le32(b, rate);
    enc::le32(b, rate * channels * bits / 8);
    enc::le16(b, uint16_t(channels * bits / 8));
    enc::le16(b, bits);
    return b;
}

using Ref = morvek_test::SndfileRead;
using morvek_test::sndfile_read;

std::vector<int16_t> samples16(const Pcm& p) {
    std::vector<int16_t> s(p.data.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(uint16_t(p.data[2 * i] | p.data[2 * i + 1] << 8));
    return s;
}

Pcm sine(uint32_t rate, double hz, double amp, double seconds) {
    Pcm p;
    p.rate = rate;
    p.channels = 1;
    p.bits = 16;
    size_t n = size_t(rate * seconds);
    for (size_t i = 0; i < n; ++i) {
        int16_t v = int16_t(std::lround(amp * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
        enc::le16(p.data, uint16_t(v));
    }
    return p;
}

TEST(Wav, DebianSamplesMatchLibsndfile) {
    fs::path dir = "/usr/share/sounds/alsa";
    if (!fs::exists(dir)) MORVEK_SKIP_OR_FAIL("alsa-utils missing");
    int seen = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".wav") continue;
        auto pcm = parse_wav(read_file(e.path()));
        ASSERT_TRUE(pcm) << e.path() << ": " << err_text(pcm);
        Ref ref = sndfile_read(e.path());
        EXPECT_EQ(int(pcm->rate), ref.rate);
        EXPECT_EQ(int(pcm->channels), ref.channels);
        ASSERT_EQ(pcm->bits, 16);
        EXPECT_EQ(samples16(*pcm), ref.samples) << e.path();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(Wav, ChunkWalkAndRefusals) {
    auto f16 = fmt(1, 1, 22050, 16);
    // An odd unknown chunk (with its pad byte) before "fmt ".
    auto odd = parse_wav(riff({{"LIST", {1, 2, 3}}, {"fmt ", f16}, {"data", {1, 0, 2, 0}}}));
    ASSERT_TRUE(odd) << err_text(odd);
    EXPECT_EQ(odd->data, (std::vector<uint8_t>{1, 0, 2, 0}));
    // "data" claiming more than the file holds keeps the whole frames present.
    auto cut = parse_wav(riff({{"fmt ", f16}, {"data", {1, 2, 3}}}, {0, 1000}));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->data.size(), 2u);
    auto stereo8 = parse_wav(riff({{"fmt ", fmt(1, 2, 8000, 8)}, {"data", {1, 2, 3, 4, 5}}}));
    ASSERT_TRUE(stereo8);
    EXPECT_EQ(stereo8->data.size(), 4u);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a WAV file (bad magic bytes)"},
        {riff({{"fmt ", f16}}), "sound: WAV has no data"},
        {riff({{"fmt ", fmt(3, 1, 22050, 32)}, {"data", {}}}), "sound: WAV is not plain PCM"},
        {riff({{"fmt ", fmt(1, 1, 22050, 24)}, {"data", {}}}), "sound: unsupported WAV format"},
        {riff({{"fmt ", fmt(1, 3, 22050, 16)}, {"data", {}}}), "sound: unsupported WAV format"},
        {riff({{"fmt ", fmt(1, 1, 0, 16)}, {"data", {}}}), "sound: unsupported WAV format"},
        {riff({{"fmt ", fmt(1, 1, 3999, 16)}, {"data", {}}}), "sound: unsupported WAV format"},
        {riff({{"fmt ", fmt(1, 1, 192001, 16)}, {"data", {}}}), "sound: unsupported WAV format"},
        {riff({{"fmt ", fmt(1, 1, 4000000007u, 16)}, {"data", {}}}), "sound: unsupported WAV format"},
        {riff({{"data", {1, 2}}, {"fmt ", f16}}), "sound: WAV data before its format"},
        {riff({{"fmt ", {1, 0, 1, 0}}, {"data", {1, 2}}}), "sound: WAV data before its format"},  // short fmt skipped
    };
    for (auto& c : cases) EXPECT_EQ(err_text(parse_wav(c.bytes)), c.text);
    EXPECT_TRUE(parse_wav(riff({{"fmt ", fmt(1, 1, 4000, 16)}, {"data", {}}})));
    EXPECT_TRUE(parse_wav(riff({{"fmt ", fmt(1, 2, 192000, 8)}, {"data", {}}})));
}

TEST(Ogg, FreedesktopAndOggencFilesDecode) {
    fs::path oga = "/usr/share/sounds/freedesktop/stereo/bell.oga";
    if (!fs::exists(oga)) MORVEK_SKIP_OR_FAIL("sound-theme-freedesktop missing");
    auto pcm = parse_ogg(read_file(oga));
    ASSERT_TRUE(pcm) << err_text(pcm);
    Ref ref = sndfile_read(oga);
    EXPECT_EQ(int(pcm->rate), ref.rate);
    EXPECT_EQ(int(pcm->channels), ref.channels);
    EXPECT_NEAR(double(pcm->data.size() / 2), double(ref.samples.size()), 4096.0);

    if (std::system("command -v oggenc >/dev/null") != 0) MORVEK_SKIP_OR_FAIL("vorbis-tools missing");
    ScratchDir dir;
    auto wav = dir.put("tone.wav", sine(22050, 441, 0.5, 0.5).to_wav());
    ASSERT_EQ(std::system(("oggenc -Q -o " + (dir.path / "tone.ogg").string() + " " + wav.string()).c_str()), 0);
    auto tone = parse_ogg(read_file(dir.path / "tone.ogg"));
    ASSERT_TRUE(tone) << err_text(tone);
    EXPECT_EQ(tone->rate, 22050u);
    EXPECT_EQ(tone->channels, 1);
    EXPECT_EQ(tone->data.size(), 2u * 11025);
    EXPECT_EQ(
        err_text(parse_ogg(std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3})).rfind("sound: bad Ogg Vorbis: ", 0), 0u);
}

TEST(SoundFiles, TableOggOverRawAndRawRate) {
    ScratchDir dir;
    std::string ini =
        "[backgrounds]\r\nBkgMap1=wrong.raw\r\n[Backgrounds]\r\nBkgMap1=Map1.raw\r\nBkgEmpty=\r\n"
        "[SFX-Effects]\r\nClick=click.WAV\r\n";
    dir.put("_SOUNDS.INI", std::vector<uint8_t>(ini.begin(), ini.end()));
    auto table = read_table(dir.path);
    ASSERT_TRUE(table) << err_text(table);
    EXPECT_EQ(table->background("bkgmap1"), "Map1.raw");
    EXPECT_EQ(table->background("BkgEmpty"), std::nullopt);
    EXPECT_EQ(table->effect("CLICK"), "click.WAV");
    EXPECT_EQ(table->backgrounds.size(), 1u);

    dir.put("Sounds/Map1.raw", {1, 2, 3, 4, 5});
    dir.put("Sounds/click.wav", riff({{"fmt ", fmt(1, 1, 11025, 8)}, {"data", {128, 129}}}));
    auto raw = read_sound(dir.path, "Map1.raw", 30000);
    ASSERT_TRUE(raw) << err_text(raw);
    EXPECT_EQ(raw->rate, 30000u);
    EXPECT_EQ(raw->data.size(), 4u);
    auto click = read_sound(dir.path, "click.WAV", 22050);
    ASSERT_TRUE(click) << err_text(click);
    EXPECT_EQ(click->bits, 8);
    EXPECT_EQ(qm::sound::decode("MUSIC.RAW", std::vector<uint8_t>{1, 2, 3}, 22050).value().data.size(), 2u);
    EXPECT_EQ(err_text(qm::sound::decode("noext", std::vector<uint8_t>{1, 2, 3}, 22050)),
              "not a WAV file (bad magic bytes)");
    EXPECT_FALSE(read_sound(dir.path, "gone.wav", 22050));

    fs::path oga = "/usr/share/sounds/freedesktop/stereo/bell.oga";
    if (!fs::exists(oga)) MORVEK_SKIP_OR_FAIL("sound-theme-freedesktop missing");
    fs::copy_file(oga, dir.path / "Sounds" / "map1.OGG");
    auto replaced = read_sound(dir.path, "Map1.raw", 22050);
    ASSERT_TRUE(replaced) << err_text(replaced);
    EXPECT_EQ(*replaced, parse_ogg(read_file(oga)).value());  // the Ogg Vorbis sound, not the raw one
}

TEST(SoundFiles, MusicRate) {
    std::pair<const char*, uint32_t> cases[] = {{" 44100 ", 44100}, {"+8000", 8000},       {"3999", 22050},
                                                {"192001", 22050},  {"-44100", 22050},     {"fast", 22050},
                                                {"", 22050},        {"99999999999", 22050}};
    for (auto [text, rate] : cases) EXPECT_EQ(parse_rate(text), rate) << text;
    {
        morvek_test::EnvVar rate{"MORVEK_MUSIC_RATE", "32000"};
        EXPECT_EQ(raw_rate_from_env(), 32000u);
    }
    morvek_test::EnvVar rate{"MORVEK_MUSIC_RATE", std::nullopt};
    EXPECT_EQ(raw_rate_from_env(), 22050u);
}

// Frequency by zero crossings, amplitude by the peak of the middle part.
std::pair<double, double> measure(const Pcm& p) {
    auto s = samples16(p);
    size_t a = s.size() / 4, b = 3 * s.size() / 4;
    int crossings = 0, peak = 0;
    for (size_t i = a + 1; i < b; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
        peak = std::max(peak, std::abs(int(s[i])));
    }
    double seconds = double(b - a) / p.rate;
    return {crossings / 2.0 / seconds, peak / 32767.0};
}

TEST(Resample, LengthFrequencyAndAmplitude) {
    Pcm in = sine(22050, 1000, 0.5, 1.0);
    Pcm up = in.resampled(44100);
    EXPECT_EQ(up.data.size(), 2 * in.data.size());
    EXPECT_EQ(up.rate, 44100u);
    Pcm down = sine(44100, 1000, 0.5, 1.0).resampled(22050);
    EXPECT_EQ(down.data.size(), 2u * 22050);
    Pcm odd = sine(11025, 500, 0.8, 0.5).resampled(48000);
    EXPECT_EQ(odd.data.size() / 2, size_t(uint64_t(11025 / 2) * 48000 / 11025));
    for (const Pcm* p : {&up, &down, &odd}) {
        auto [hz, amp] = measure(*p);
        double want_hz = p == &odd ? 500 : 1000, want_amp = p == &odd ? 0.8 : 0.5;
        EXPECT_NEAR(hz, want_hz, want_hz * 0.01);
        EXPECT_NEAR(amp, want_amp, 0.02);
    }
    // 8-bit stereo input gives 16-bit stereo output.
    Pcm eight;
    eight.rate = 8000;
    eight.channels = 2;
    eight.bits = 8;
    eight.data.assign(800, 128);
    Pcm e16 = eight.resampled(16000);
    EXPECT_EQ(e16.bits, 16);
    EXPECT_EQ(e16.data.size(), 800u * 2 * 2);
    EXPECT_TRUE(std::all_of(e16.data.begin(), e16.data.end(), [](uint8_t b) { return b == 0; }));
    // No rate, no target, or less than a frame: empty.
    EXPECT_TRUE(in.resampled(0).data.empty());
    Pcm norate = in;
    norate.rate = 0;
    EXPECT_TRUE(norate.resampled(44100).data.empty());
}

TEST(ToWav, HeaderPaddingAndLibsndfileReadBack) {
    Pcm p;
    p.rate = 8000;
    p.channels = 1;
    p.bits = 8;
    p.data = {1, 2, 3};
    auto w = p.to_wav();
    ASSERT_EQ(w.size(), 48u);
    EXPECT_EQ(w[4], 40);
    EXPECT_EQ(w[40], 3);
    EXPECT_EQ(w[47], 0);
    EXPECT_NEAR(p.duration(), 3.0 / 8000, 1e-12);

    ScratchDir dir;
    Pcm tone = sine(44100, 440, 0.3, 0.5);
    Pcm stereo = tone;
    stereo.channels = 2;
    for (const Pcm* s : {&tone, &stereo}) {
        auto path = dir.put("out.wav", s->to_wav());
        Ref ref = sndfile_read(path);
        EXPECT_EQ(ref.rate, 44100);
        EXPECT_EQ(ref.channels, s->channels);
        EXPECT_EQ(ref.samples, samples16(*s));
        auto back = parse_wav(read_file(path));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, *s);
    }
}

}  // namespace
