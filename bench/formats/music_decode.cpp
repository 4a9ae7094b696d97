// A music change's work on the main thread: decoding a three-minute Ogg
// Vorbis track and resampling it to 44,100 Hz (what the sound state does
// before it loads a track), against libvorbisfile's plain decode of the same
// file into memory. The track is made once with oggenc from a generated
// stereo tune at 22,050 Hz.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/sound/decode.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

const std::string& track() {
    static const std::string bytes = [] {
        morvek_test::TempDir tmp{"bench-music"};
        qm::sound::Pcm p;
        p.rate = 22050;
        p.channels = 2;
        const size_t n = 22050 * 180;
        p.data.resize(4 * n);
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / 22050;
            const auto l = int16_t(9000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 331 * t));
            const auto r = int16_t(9000 * std::sin(2 * M_PI * 277 * t) + 2000 * std::sin(2 * M_PI * 1109 * t));
            std::memcpy(p.data.data() + 4 * i, &l, 2);
            std::memcpy(p.data.data() + 4 * i + 2, &r, 2);
        }
        const std::vector<uint8_t> wav = p.to_wav();
        std::ofstream(tmp / "tune.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), long(wav.size()));
        const std::string cmd = "oggenc -Q -q 3 -o '" + (tmp / "tune.ogg").string() + "' '" +
                                (tmp / "tune.wav").string() + "'";
        if (std::system(cmd.c_str()) != 0) return std::string();
        std::ifstream in(tmp / "tune.ogg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

void BM_DecodeAndResampleThreeMinutes(benchmark::State& state) {
    if (track().empty()) return state.SkipWithError("oggenc (vorbis-tools) is missing");
    for (auto _ : state) {
        auto pcm = qm::sound::parse_ogg(qm::gfx::bytes_of(track()));
        if (!pcm) return state.SkipWithError(pcm.error().text().c_str());
        benchmark::DoNotOptimize(pcm->resampled(44100).data.data());
    }
}

// The two halves apart: what the decoder and the resampler each cost.
void BM_DecodeOnly(benchmark::State& state) {
    if (track().empty()) return state.SkipWithError("oggenc (vorbis-tools) is missing");
    for (auto _ : state) benchmark::DoNotOptimize(qm::sound::parse_ogg(qm::gfx::bytes_of(track())));
}

struct Memory {
    const std::string* bytes;
    size_t at = 0;
};

// The reference: libvorbisfile's own decode loop into one growing buffer.
void BM_VorbisfilePlainDecode(benchmark::State& state) {
    if (track().empty()) return state.SkipWithError("oggenc (vorbis-tools) is missing");
    ov_callbacks cb{[](void* out, size_t size, size_t count, void* src) -> size_t {
                        auto* m = static_cast<Memory*>(src);
                        const size_t n = std::min(size * count, m->bytes->size() - m->at);
                        std::memcpy(out, m->bytes->data() + m->at, n);
                        m->at += n;
                        return size ? n / size : 0;
                    },
                    nullptr, nullptr, nullptr};
    for (auto _ : state) {
        Memory mem{&track()};
        OggVorbis_File vf;
        if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) < 0) return state.SkipWithError("ov_open failed");
        std::vector<char> out;
        char buf[8192];
        int section = 0;
        for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) out.insert(out.end(), buf, buf + n);
        ov_clear(&vf);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_DecodeAndResampleThreeMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisfilePlainDecode)->Unit(benchmark::kMillisecond);
