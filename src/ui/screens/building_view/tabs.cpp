#include "ui/screens/building_view/tabs.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/screens/building_view/store_tab.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::building_view {

using shell::Rect;

std::string_view tab_suffix(bool current, uint32_t state) {
    // The held state picks the pressed picture only; the click is the release.
    if (current || (state & widgets::HELD_DOWN)) return "TBd";
    if (state & widgets::HOVERED) return "TBo";
    return "TB-";
}

uint8_t tab_picture(uint8_t kind) {
    switch (kind) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return 3;  // made at run time
        case 4: return 4;
        case 5: return 5;
        case 6:
        case 7: return 0;
        default: return 6;
    }
}

namespace {

std::optional<chrome::Texture> store_picture(std::string_view suffix, const std::string& label) {
    auto& made = STORE_TABS.slot();
    for (const StoreTab& t : made)
        if (t.suffix == suffix && t.label == label) return t.texture;
    StoreTab entry{std::string(suffix), label, std::nullopt};
    std::optional<qm::gfx::Image> base = chrome::image("Windows/" + std::string(suffix) + "2_RUS.lit");
    shell::Shell* sh = shell::active();
    if (base && sh) {
        const uint32_t w = base->width, h = base->height;
        std::optional<Coverage> cov = qm_font::with_face(qm_font::Face::Title, [&] {
            return qm_font::with_sheet([&](const qm_font::BitmapFont& f) { return tab_label_coverage(f, label, w, h); })
                .value_or(std::nullopt);
        });
        if (cov)
            if (auto pic = compose_store_tab(std::move(*base), *cov))
                entry.texture = chrome::Texture{sh->gpu().create_texture(pic->width, pic->height, pic->rgba,
                                                                         shell::Filter::Nearest),
                                                pic->width, pic->height};
    }
    made.push_back(std::move(entry));
    return made.back().texture;
}

void drawn_tab(std::string_view label, Rect r, bool current, bool hovered) {
    const shell::Color border = current ? shell::Color{0.78f, 0.78f, 0.82f, 1} : shell::Color{0.45f, 0.28f, 0.14f, 1};
    if (current) chrome::fill(r, {0.45f, 0.40f, 0.38f, 0.35f});
    else if (hovered) chrome::fill(r, {1.0f, 0.95f, 0.8f, 0.25f});
    chrome::outline(r, current ? 4 : 2, border);
    chrome::outline({r.x + 6, r.y + 6, r.w - 12, r.h - 12}, 1, border);
    chrome::outline({r.x + 12, r.y + 12, r.w - 24, r.h - 24}, 1, {border.r, border.g, border.b, 0.6f});
    const float size = widgets::fit_size(label, std::max(r.w - 28, 1.0f), std::round(r.h * 0.36f));
    const widgets::Measured m = widgets::measure(label, size);
    const float x = r.x + (r.w - m.width) / 2, y = r.y + (r.h + size * 0.72f) / 2;
    widgets::text_exact(label, {1.0f, 0.95f, 0.85f, 0.5f}, x + 1.5f, y - 1.5f, size);
    widgets::text_exact(label, current ? shell::Color{0.75f, 0.18f, 0.12f, 1} : shell::Color{0.45f, 0.28f, 0.14f, 1}, x,
                        y - 3, size);
}

}  // namespace

bool tab_button(std::string_view label, uint8_t kind, Rect r, bool current) {
    const uint32_t state = widgets::button_state(r, true);
    const std::string_view suffix = tab_suffix(current, state);
    std::optional<chrome::Texture> pic;
    const uint8_t number = tab_picture(kind);
    if (kind == 3) pic = store_picture(suffix, std::string(i18n::tr("Store")));
    else if (number > 0) pic = chrome::win(std::string(suffix) + std::to_string(number) + "_RUS");
    if (pic && pic->w > 0 && pic->h > 0) {
        Rect to = r;
        const shell::Size screen = widgets::screen_size();
        if (display::DP > 0 && screen.h > screen.w) {
            const float s = std::min(r.w / float(pic->w), r.h / float(pic->h));
            to = {r.x + (r.w - pic->w * s) / 2, r.y + (r.h - pic->h * s) / 2, pic->w * s, pic->h * s};
        }
        sharp::draw(pic->id, to.x, to.y, {1, 1, 1, 1}, sharp::DrawParams::sized(to.w, to.h));
    } else {
        drawn_tab(label, r, current, state & widgets::HOVERED);
    }
    return state & widgets::CLICKED;
}

uint8_t title_clicked(std::string_view name, std::string_view price, float name_x, float price_x, float baseline,
                      float size) {
    const float k = chrome::k();
    auto box = [&](std::string_view text, float centre) {
        const float w = widgets::measure(text, size).width + 8 * k;
        return Rect{centre - w / 2, baseline - size, w, size + 6 * k};
    };
    const Rect a = box(name, name_x), b = box(price, price_x);
    if (display::DP > 0) widgets::note_finger_target(a), widgets::note_finger_target(b);
    // A title answers the press, and a press and release in one frame is one.
    if (!widgets::clicked()) return 2;
    if (widgets::pointer_in(a.x, a.y, a.w, a.h)) return 0;
    if (widgets::pointer_in(b.x, b.y, b.w, b.h)) return 1;
    return 2;
}

}  // namespace ui::building_view
