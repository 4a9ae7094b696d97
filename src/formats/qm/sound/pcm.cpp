#include "formats/qm/sound/pcm.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qm::sound {

uint32_t Pcm::frame_size() const {
    uint32_t n = uint32_t(bits / 8) * channels;
    return n ? n : 1;
}

double Pcm::duration() const {
    uint64_t frames = data.size() / frame_size();
    return double(frames) / double(rate ? rate : 1);
}

namespace {

void put16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
    put16(o, uint16_t(v));
    put16(o, uint16_t(v >> 16));
}
// Byte by byte: g++ 12 misreads a four-byte range insert into the reserved
// vector as an overflow.
void tag(std::vector<uint8_t>& o, const char* t) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(t[i]));
}

}  // namespace

std::vector<uint8_t> Pcm::to_wav() const {
    uint16_t block = uint16_t((bits / 8) * channels);
    uint32_t n = uint32_t((data.size() / frame_size()) * block);
    std::vector<uint8_t> o;
    o.reserve(44 + n + 1);
    tag(o, "RIFF");
    put32(o, 36 + n + (n % 2));
    tag(o, "WAVE");
    tag(o, "fmt ");
    put32(o, 16);
    put16(o, 1);
    put16(o, channels);
    put32(o, rate);
    put32(o, uint32_t(block) * rate);
    put16(o, block);
    put16(o, bits);
    tag(o, "data");
    put32(o, n);
    o.insert(o.end(), data.begin(), data.begin() + std::min<size_t>(n, data.size()));
    if (n % 2) o.push_back(0);
    return o;
}

Pcm Pcm::resampled(uint32_t target) const {
    Pcm out;
    out.rate = target;
    out.channels = channels;
    out.bits = 16;
    const uint64_t r = rate, t = target;
    const uint64_t c_n = channels ? channels : 1;
    const uint64_t frames = data.size() / frame_size();
    // A zero target rate has no samples to make.
    if (r == 0 || t == 0 || frames == 0) return out;

    const double cutoff = std::min(double(t) / double(r), 1.0);
    const int64_t a = int64_t(std::ceil(4.0 / cutoff));
    const uint64_t g = std::gcd(r, t);
    const uint64_t phases = t / g;
    struct Tap {
        int64_t offset;
        float weight;
    };
    std::vector<std::vector<Tap>> filters(phases);
    for (uint64_t p = 0; p < phases; ++p) {
        double f = double(p * g) / double(t);
        std::vector<std::pair<int64_t, double>> taps;
        double sum = 0;
        for (int64_t j = 1 - a; j <= a; ++j) {
            double x = (double(j) - f) * cutoff;
            double w;
            if (std::fabs(x) < 1e-9) {
                w = 1.0;
            } else if (std::fabs(x) >= 4.0) {
                continue;
            } else {
                double px = M_PI * x;
                w = std::sin(px) * 4.0 * std::sin(px / 4.0) / (px * px);
            }
            if (w == 0.0) continue;
            taps.push_back({j, w});
            sum += w;
        }
        for (auto& [j, w] : taps) filters[p].push_back({j, float(w / sum)});
    }

    std::vector<float> in(frames * c_n);
    if (bits == 8) {
        for (size_t i = 0; i < in.size(); ++i) in[i] = (float(data[i]) - 128.0f) / 128.0f;
    } else {
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(int16_t(uint16_t(data[2 * i] | data[2 * i + 1] << 8))) / 32768.0f;
    }

    const uint64_t o_frames = frames * t / r;
    out.data.resize(o_frames * c_n * 2);
    uint8_t* o = out.data.data();
    const int64_t last = int64_t(frames) - 1;
    // k * r = base * t + rem, stepped without a division per sample.
    int64_t base = 0;
    uint64_t rem = 0;
    for (uint64_t k = 0; k < o_frames; ++k, rem += r) {
        while (rem >= t) {
            rem -= t;
            ++base;
        }
        const std::vector<Tap>& taps = filters[rem / g];
        // Away from the ends no tap needs its frame index clamped.
        const bool inside = base - a >= 0 && base + a <= last;
        for (uint64_t ch = 0; ch < c_n; ++ch) {
            float s = 0;
            if (inside) {
                const float* at = in.data() + uint64_t(base) * c_n + ch;
                for (const Tap& tp : taps) s += tp.weight * at[tp.offset * int64_t(c_n)];
            } else {
                for (const Tap& tp : taps) {
                    int64_t at = std::clamp<int64_t>(base + tp.offset, 0, last);
                    s += tp.weight * in[uint64_t(at) * c_n + ch];
                }
            }
            // Rounded half away from zero, as std::round, without its call.
            const double v = std::clamp(double(s) * 32768.0, -32768.0, 32767.0);
            const int16_t q = int16_t(int32_t(v + (v >= 0 ? 0.5 : -0.5)));
            *o++ = uint8_t(uint16_t(q));
            *o++ = uint8_t(uint16_t(q) >> 8);
        }
    }
    return out;
}

}  // namespace qm::sound
