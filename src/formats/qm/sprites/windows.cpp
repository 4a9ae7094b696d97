#include "formats/qm/sprites/windows.hpp"

#include <algorithm>
#include <cmath>

namespace qm::sprites::windows {

const std::vector<Box>& boxes_of(uint64_t key) {
    static const BoxTable BOXES = parse_boxes(annotation_document());
    static const std::vector<Box> none;
    auto it = BOXES.find(key);
    return it == BOXES.end() ? none : it->second;
}

namespace {

struct HueSat {
    float hue, sat, max;
};

HueSat hue_sat(float r, float g, float b) {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float d = mx - mn;
    float h = 0;
    if (d > 0) {
        if (mx == r) {
            h = std::fmod((g - b) / d, 6.0f);
            if (h < 0) h += 6.0f;
        } else if (mx == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
        h *= 60.0f;
    }
    return {h, mx > 0 ? d / mx : 0.0f, mx};
}

}  // namespace

std::vector<uint8_t> emissive(const gfx::Image& im, const std::vector<Box>& boxes) {
    const int64_t W = im.width, H = im.height, N = W * H;
    std::vector<uint8_t> mask(static_cast<size_t>(N), 0);
    if (W == 0 || H == 0 || im.rgba.size() < size_t(4 * N)) return mask;
    const uint8_t* px = im.rgba.data();

    std::vector<uint8_t> opaque(static_cast<size_t>(N));
    std::vector<float> luma(static_cast<size_t>(N));
    std::vector<float> lumas;
    int64_t top = -1, bottom = -1;
    for (int64_t i = 0; i < N; ++i) {
        const uint8_t* p = px + 4 * i;
        opaque[i] = p[3] > 203;
        luma[i] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
        if (opaque[i]) {
            lumas.push_back(luma[i]);
            if (top < 0) top = i / W;
            bottom = i / W + 1;
        }
    }
    if (lumas.empty()) return mask;
    std::sort(lumas.begin(), lumas.end());
    const float median = lumas[lumas.size() / 2];

    // The roof's hue: the commonest saturated hue of the top band.
    bool has_roof = false;
    float roof = 0;
    {
        int64_t band_end = top + int64_t(double(bottom - top) * 0.3);
        int64_t bins[12] = {};
        int64_t counted = 0;
        for (int64_t y = top; y < band_end; ++y)
            for (int64_t x = 0; x < W; ++x) {
                int64_t i = y * W + x;
                if (!opaque[i]) continue;
                const uint8_t* p = px + 4 * i;
                HueSat hs = hue_sat(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
                if (hs.max > 0 && hs.sat >= 0.3f) {
                    ++bins[std::min(int64_t(hs.hue / 30.0f), int64_t(11))];
                    ++counted;
                }
            }
        if (counted >= 20) {
            int best = 0;
            for (int b = 1; b < 12; ++b)
                if (bins[b] >= bins[best]) best = b;
            has_roof = true;
            roof = float(30 * best + 15);
        }
    }

    std::vector<uint8_t> dark(static_cast<size_t>(N));
    for (int64_t i = 0; i < N; ++i) dark[i] = opaque[i] && luma[i] < median - 0.1f;

    std::vector<int64_t> owner(static_cast<size_t>(N), -1);
    struct Accepted {
        std::vector<int64_t> pixels;
        std::vector<std::pair<int64_t, int64_t>> ring;
    };
    std::vector<Accepted> accepted;
    const int64_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    int64_t next_id = 0;
    for (int64_t start = 0; start < N; ++start) {
        if (!dark[start] || owner[start] >= 0) continue;
        const int64_t id = next_id++;
        std::vector<int64_t> pixels{start};
        owner[start] = id;
        for (size_t q = 0; q < pixels.size(); ++q) {
            int64_t x = pixels[q] % W, y = pixels[q] / W;
            for (int d = 0; d < 4; ++d) {
                int64_t nx = x + dx[d], ny = y + dy[d];
                if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                int64_t ni = ny * W + nx;
                if (dark[ni] && owner[ni] < 0) {
                    owner[ni] = id;
                    pixels.push_back(ni);
                }
            }
        }
        const int64_t s = int64_t(pixels.size());
        int64_t minx = W, maxx = -1, miny = H, maxy = -1;
        for (int64_t i : pixels) {
            minx = std::min(minx, i % W), maxx = std::max(maxx, i % W);
            miny = std::min(miny, i / W), maxy = std::max(maxy, i / W);
        }
        const int64_t bw = maxx - minx + 1, bh = maxy - miny + 1;
        const float aspect = float(bw) / float(bh);
        if (aspect < 0.25f || aspect > 4.0f || float(s) / float(bw * bh) < 0.45f) continue;
        const int64_t cx = (minx + maxx) / 2, cy = (miny + maxy) / 2;
        bool boxed = false;
        for (const Box& b : boxes)
            if (b[0] <= cx && cx < b[2] && b[1] <= cy && cy < b[3]) boxed = true;
        const bool tall = bh > bw;
        if (boxed ? (s < 2 || s > 200) : (s < 3 || s > (tall ? 200 : 80))) continue;

        float sum_l = 0;
        for (int64_t i : pixels) sum_l += luma[i];
        const float ml = sum_l / float(s);

        std::vector<std::pair<int64_t, int64_t>> ring;  // (x, y)
        for (int64_t i : pixels) {
            int64_t x = i % W, y = i / W;
            for (int d = 0; d < 4; ++d) {
                int64_t nx = x + dx[d], ny = y + dy[d];
                bool inside = nx >= 0 && ny >= 0 && nx < W && ny < H;
                if (inside && owner[ny * W + nx] == id) continue;
                ring.push_back({nx, ny});
            }
        }
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        auto inside = [&](const std::pair<int64_t, int64_t>& p) {
            return p.first >= 0 && p.second >= 0 && p.first < W && p.second < H;
        };

        if (has_roof) {
            float r = 0, g = 0, b = 0, l = 0;
            int64_t m = 0;
            for (auto& p : ring) {
                if (!inside(p)) continue;
                int64_t i = p.second * W + p.first;
                if (!opaque[i]) continue;
                r += px[4 * i];
                g += px[4 * i + 1];
                b += px[4 * i + 2];
                l += luma[i];
                ++m;
            }
            if (m > 0) {
                float fm = float(m);
                HueSat hs = hue_sat(r / fm / 255.0f, g / fm / 255.0f, b / fm / 255.0f);
                float lr = l / fm;
                bool warm = hs.hue <= 75.0f || hs.hue >= 285.0f;
                float d = std::fmod(hs.hue - roof, 360.0f);
                if (d < 0) d += 360.0f;
                float dist = std::min(d, 360.0f - d);
                if ((hs.sat >= 0.2f && warm && (hs.sat >= 0.3f || lr <= 0.32f)) ||
                    (hs.sat >= 0.3f && !warm && dist <= 25.0f))
                    continue;
            }
        }

        int64_t total = 0, bright = 0, open = 0;
        float ring_l = 0;
        for (auto& p : ring) {
            bool in = inside(p);
            int64_t i = in ? p.second * W + p.first : -1;
            if (in) ring_l += luma[i];
            if (in && opaque[i]) {
                ++total;
                if (luma[i] >= ml + 0.08f) ++bright;
            } else if (!(tall && p.second == maxy + 1)) {
                ++total;
                ++open;
            }
        }
        const float ring_n = float(std::max<int64_t>(int64_t(ring.size()), 1));
        bool accept = boxed ? float(bright) / ring_n >= 0.5f
                            : open == 0 && total > 0 && float(bright) / float(total) >= 0.7f &&
                                  ring_l / ring_n - ml >= 0.12f;
        if (accept) accepted.push_back({std::move(pixels), std::move(ring)});
    }

    for (const Accepted& a : accepted)
        for (auto& p : a.ring) {
            if (p.first < 0 || p.second < 0 || p.first >= W || p.second >= H) continue;
            int64_t i = p.second * W + p.first;
            if (opaque[i] && mask[i] == 0) mask[i] = 90;
        }
    for (const Accepted& a : accepted)
        for (int64_t i : a.pixels) mask[i] = 255;

    // Soften 1-2-1 along rows, then columns.
    std::vector<float> a(static_cast<size_t>(N)), b(static_cast<size_t>(N));
    for (int64_t i = 0; i < N; ++i) a[i] = mask[i];
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x) {
            float l = x > 0 ? a[y * W + x - 1] : 0.0f, r = x + 1 < W ? a[y * W + x + 1] : 0.0f;
            b[y * W + x] = (l + 2.0f * a[y * W + x] + r) * 0.25f;
        }
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x) {
            float u = y > 0 ? b[(y - 1) * W + x] : 0.0f, d = y + 1 < H ? b[(y + 1) * W + x] : 0.0f;
            a[y * W + x] = (u + 2.0f * b[y * W + x] + d) * 0.25f;
        }
    for (int64_t i = 0; i < N; ++i) mask[i] = opaque[i] ? uint8_t(std::min(std::round(a[i] * 1.25f), 255.0f)) : 0;
    return mask;
}

}  // namespace qm::sprites::windows
