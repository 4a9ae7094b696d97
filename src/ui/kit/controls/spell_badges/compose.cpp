// Composing a spell's pictures in integer arithmetic, as the source game
// does, from its tinted layers and the seven window pictures.
#include <algorithm>

#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"

namespace ui::spell_badges {

namespace {

using qm::gfx::Image;

// Outside the picture every channel reads as zero.
const uint8_t* at(const Image& img, uint32_t x, uint32_t y) {
    static constexpr uint8_t ZERO[4] = {0, 0, 0, 0};
    if (x >= img.width || y >= img.height || img.rgba.size() < (size_t(img.width) * img.height) * 4) return ZERO;
    return &img.rgba[(size_t(y) * img.width + x) * 4];
}

Image blank(uint32_t w, uint32_t h) {
    Image i;
    i.width = w;
    i.height = h;
    i.rgba.assign(size_t(w) * h * 4, 0);
    return i;
}

uint8_t sat(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

std::pair<Image, Image> compose(std::span<const Image> layers, const BadgeArt& art) {
    constexpr uint32_t N = 100;
    Image L = blank(N, N);
    for (const Image& layer : layers)
        for (uint32_t y = 0; y < N; ++y)
            for (uint32_t x = 0; x < N; ++x) {
                const uint8_t* p = at(layer, x, y);
                uint8_t* q = &L.rgba[(size_t(y) * N + x) * 4];
                for (int c = 0; c < 3; ++c) q[c] = sat(int64_t(q[c]) + p[c]);
            }
    for (uint32_t y = 0; y < N; ++y)
        for (uint32_t x = 0; x < N; ++x) {
            uint8_t* q = &L.rgba[(size_t(y) * N + x) * 4];
            const uint8_t* mask = at(art.icon_mask, x, y);
            for (int c = 0; c < 3; ++c) q[c] = sat(int64_t(q[c]) - mask[c]);
            const int64_t m = at(art.frame_alpha, x, y)[0] >> 3;
            const uint8_t* f = at(art.frame, x, y);
            // The shift binds before the frame's channel is added.
            for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::min<int64_t>((((31 - m) * q[c] * 8457) >> 18) + f[c], 255));
            const int64_t w = (m * 2156535) >> 18, a = at(art.icon_alpha, x, y)[0];
            q[3] = sat(w + (a * (255 - w) * 32897) / 8388608);
        }
    constexpr uint32_t M = 22;
    Image S = blank(M, M);
    for (uint32_t y = 0; y < M; ++y)
        for (uint32_t x = 0; x < M; ++x) {
            uint8_t* q = &S.rgba[(size_t(y) * M + x) * 4];
            if (x >= 1 && x <= 20 && y >= 1 && y <= 20)
                for (int c = 0; c < 3; ++c) {
                    int64_t sum = 0;
                    for (uint32_t by = 5 * y - 5; by < 5 * y; ++by)
                        for (uint32_t bx = 5 * x - 5; bx < 5 * x; ++bx) sum += L.rgba[(size_t(by) * N + bx) * 4 + c];
                    q[c] = uint8_t(sum / 25);
                }
            if (x < art.si_mask.width && y < art.si_mask.height) {
                const uint8_t* mk = at(art.si_mask, x, y);
                if (!(mk[0] >= 248 && mk[1] >= 248 && mk[2] >= 248))
                    for (int c = 0; c < 3; ++c) q[c] = mk[c];
            } else {
                q[0] = q[1] = q[2] = 0;
            }
            const uint8_t* b = at(art.si_border, x, y);
            const int64_t e = b[3];
            for (int c = 0; c < 3; ++c) q[c] = uint8_t((b[c] * e + (255 - e) * q[c]) / 255);
            q[3] = at(art.si_alpha, x, y)[0];
        }
    return {std::move(S), std::move(L)};
}

Image brightened(Image large) {
    for (size_t i = 0; i + 3 < large.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) {
            const uint32_t v = large.rgba[i + c];
            large.rgba[i + c] = uint8_t(v < 187 ? (v * 175) >> 7 : 255);
        }
    return large;
}

std::optional<std::pair<Image, Image>> compose_from_install(const qm::data::SpellDef& spell) {
    std::vector<Image> layers;
    for (const qm::data::SpellIcon& l : spell.icons) {
        if (!l.icon) continue;
        std::optional<Image> img = chrome::image("Spells/" + *l.icon + ".lit");
        if (!img) return std::nullopt;
        if (l.color)
            for (size_t i = 0; i + 3 < img->rgba.size(); i += 4)
                for (size_t c = 0; c < 3; ++c) img->rgba[i + c] = sat(int64_t(img->rgba[i + c]) - (*l.color)[c]);
        layers.push_back(std::move(*img));
    }
    BadgeArt art;
    Image* slots[7] = {&art.icon_mask, &art.icon_alpha, &art.frame,   &art.frame_alpha,
                       &art.si_mask,   &art.si_border,  &art.si_alpha};
    for (size_t i = 0; i < BADGE_ART.size(); ++i) {
        std::optional<Image> img = chrome::image("Windows/" + std::string(BADGE_ART[i]) + ".lit");
        if (!img) return std::nullopt;
        *slots[i] = std::move(*img);
    }
    return compose(layers, art);
}

}  // namespace ui::spell_badges
