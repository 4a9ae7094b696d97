#include "ui/screens/script_sample/script_sample.hpp"

#include <string>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::script_sample {

namespace {

constexpr shell::Color GREY{0.65f, 0.62f, 0.55f, 1};
constexpr shell::Color CREAM{0.93f, 0.90f, 0.82f, 1};
constexpr shell::Color GOLD{0.95f, 0.78f, 0.3f, 1};
constexpr shell::Color UNDERLINE{0.9f, 0.3f, 0.2f, 0.8f};

}  // namespace

void draw() {
    const shell::Size sc = widgets::screen_size();
    chrome::fill({0, 0, float(sc.w), float(sc.h)}, {0.08f, 0.07f, 0.06f, 1});
    float y = 22;
    std::string names;
    for (const std::string& n : script_font::with_chain([](script_font::Chain& c) { return c.fallback_names(); }))
        names += (names.empty() ? "" : ", ") + n;
    const std::string head = "mode " + std::string(qm_font::debug_name(qm_font::MODE.slot())) + "; chain: " + names;
    widgets::text_exact(head, GREY, 10, y, qm_font::native_size(qm_font::FACE.slot(), 13));
    y += 8;
    constexpr float SIZES[3] = {18, 18, 16};
    for (int face = 0; face < 3; ++face) {
        const float size = SIZES[face];
        qm_font::with_face(qm_font::Face(face), [&] {
            const float native = qm_font::native_size(qm_font::Face(face), size);
            for (size_t i = 0; i < LINES.size(); ++i) {
                y += 1.35f * size;
                const float x = i % 2 == 0 ? 10.0f : 20.0f;
                const float w = widgets::measure(LINES[i], native).width;
                chrome::fill({x, y + 3, w, 1}, UNDERLINE);
                if (face == 1) widgets::shadow_text(LINES[i], CREAM, x, y, native);
                else widgets::text_exact(LINES[i], CREAM, x, y, native);
            }
        });
    }
    y += 30;
    for (int row = 0; row < 3; ++row) {
        const float ry = y + 26 * float(row);
        const std::string_view line = LINES[4 + size_t(row)];
        chrome::outline({10, ry - 18, 260, 24}, 1, GREY);
        chrome::outline({300, ry - 18, 400, 24}, 1, GREY);
        widgets::text_fit(line, GOLD, 12, ry, 256, 18);
        widgets::text_centered(line, GOLD, 500, ry, 18);
    }
}

}  // namespace ui::script_sample
