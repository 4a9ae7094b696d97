#include "ui/kit/text/typography/role.hpp"

#include "ui/kit/text/qm_font/fonts.hpp"

namespace ui::typography {

qm_font::Face face_of(Role role) {
    using qm_font::Face;
    static constexpr Face TABLE[8] = {Face::Regular, Face::Bold,    Face::Title,   Face::Label,
                                      Face::Label,   Face::Regular, Face::Regular, Face::Regular};
    return TABLE[uint8_t(role) % 8];
}

shell::Color color(shell::Color c) {
    if (!qm_font::NATIVE_METRICS.slot() || qm_font::MODE.slot() != qm_font::FontMode::Original) return c;
    struct Row {
        float from[2][3];
        int regular[3], display[3];
    };
    static constexpr Row ROWS[] = {
        {{{0.96f, 0.91f, 0.76f}, {0.93f, 0.90f, 0.82f}}, {255, 255, 255}, {255, 255, 255}},
        {{{1.0f, 0.82f, 0.42f}, {0.95f, 0.78f, 0.30f}}, {255, 255, 155}, {255, 255, 155}},
        {{{0.45f, 0.70f, 1.0f}, {0.45f, 0.70f, 1.0f}}, {75, 185, 255}, {55, 180, 255}},
        {{{1.0f, 0.33f, 0.25f}, {1.0f, 0.33f, 0.25f}}, {255, 103, 96}, {255, 103, 96}},
        {{{1.0f, 0.70f, 0.25f}, {1.0f, 0.70f, 0.25f}}, {235, 165, 75}, {255, 175, 85}},
        {{{0.65f, 0.62f, 0.55f}, {0.65f, 0.62f, 0.55f}}, {155, 155, 155}, {155, 155, 155}},
    };
    const qm_font::Face face = qm_font::FACE.slot();
    const bool display = face == qm_font::Face::Title || face == qm_font::Face::Label;
    for (const Row& r : ROWS)
        for (const auto& f : r.from)
            if (c.r == f[0] && c.g == f[1] && c.b == f[2]) {
                const int* to = display ? r.display : r.regular;
                return {float(to[0]) / 255.0f, float(to[1]) / 255.0f, float(to[2]) / 255.0f, c.a};
            }
    return c;
}

bool fixed_size() {
    if (!qm_font::NATIVE_METRICS.slot() || qm_font::MODE.slot() != qm_font::FontMode::Original) return false;
    return qm_font::with_current([](const qm_font::BitmapFont&) { return true; }).value_or(false);
}

}  // namespace ui::typography
