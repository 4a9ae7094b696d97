#include "ui/kit/controls/gallery/gallery.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "formats/qm/gfx/image.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/draw/chrome/source.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/language_picker/picker.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/widgets/marble.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace ui::gallery {

namespace {
using shell::Rect;

// A picture whose texels a function of (x, y) gives.
template <class F>
qm::gfx::Image made(uint32_t w, uint32_t h, F&& texel) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const std::array<uint8_t, 4> c = texel(x, y);
            std::copy(c.begin(), c.end(), img.rgba.begin() + long((size_t(y) * w + x) * 4));
        }
    return img;
}
uint8_t byte(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// A bevelled plate: lighter at the top, a dark rim.
qm::gfx::Image plate(uint32_t w, uint32_t h, std::array<int, 3> base, int lift) {
    return made(w, h, [=](uint32_t x, uint32_t y) {
        const bool rim = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
        const double t = 1 - double(y) / double(h);
        auto ch = [&](int c) { return byte(rim ? c / 3 : c + lift * t); };
        return std::array<uint8_t, 4>{ch(base[0]), ch(base[1]), ch(base[2]), 255};
    });
}
qm::gfx::Image marble(std::array<int, 3> base) {
    return made(64, 64, [=](uint32_t x, uint32_t y) {
        const double v = 24 * std::sin(x * 0.31 + std::sin(y * 0.17) * 3) + 12 * std::cos(y * 0.23);
        return std::array<uint8_t, 4>{byte(base[0] + v), byte(base[1] + v), byte(base[2] + v), 255};
    });
}
qm::gfx::Image ornament(uint32_t w, uint32_t h) {
    return made(w, h, [=](uint32_t x, uint32_t y) {
        const double dx = (double(x) - w / 2.0) / (w / 2.0), dy = (double(y) - h / 2.0) / (h / 2.0);
        const bool in = dx * dx + dy * dy < 1;
        return std::array<uint8_t, 4>{230, 230, 230, uint8_t(in ? 255 : 0)};
    });
}

struct Gallery {
    std::string name = "Morvek";
    std::string notes = "Widgets drawn with\nthe interface's own art.";
    int64_t count = 12;
    int64_t choice = 2;
    bool sound = true, music = false, toggled = false, pill = true;
    size_t first = 3;
};
inline constinit local::Local<Gallery> GALLERY{[] { return Gallery(); }};

const widgets::Items CHOICES{{1, "Marble"}, {2, "Red"},  {3, "Light paper"}, {4, "Brown box paper"}, {5, "Brown paper"},
                             {6, "Steel"},  {7, "Gold"}, {8, "Silver"},      {9, "Copper"},          {10, "Bronze"},
                             {11, "Iron"},  {12, "Tin"}, {13, "Lead"},       {14, "Mercury"}};
}  // namespace

void use_synthetic_art() {
    auto pics = std::make_shared<chrome::MemoryPictures>();
    auto put = [&](const std::string& name, qm::gfx::Image img) {
        pics->put("Graphics/Windows/" + name + ".lit", std::move(img));
    };
    put("Win-marble", marble({40, 90, 75}));
    put("Win-red", marble({150, 40, 30}));
    for (const char* b : {"Btn1", "Btn2", "Btn3"}) {
        put(std::string(b) + "Up", plate(60, 24, {40, 110, 80}, 50));
        put(std::string(b) + "Down", plate(60, 24, {60, 140, 100}, 20));
    }
    put("smb-up", plate(40, 20, {60, 70, 150}, 40));
    put("smb-down", plate(40, 20, {80, 90, 180}, 10));
    put("smb-disable", plate(40, 20, {90, 90, 90}, 10));
    put("SteelLine", made(16, 2, [](uint32_t x, uint32_t y) {
            const uint8_t v = uint8_t(150 + 6 * ((x + 16 * y) % 16));
            return std::array<uint8_t, 4>{v, v, uint8_t(v + 5), 255};
        }));
    put("Corner-Left", ornament(30, 20));
    put("Corner-Right", ornament(30, 20));
    for (const char* c : {"Corner_Frame-LU", "Corner_Frame-RU", "Corner_Frame-LD", "Corner_Frame-RD"})
        put(c, ornament(12, 12));
    put("CloseButtonGreen-Up", plate(20, 20, {40, 140, 60}, 40));
    put("CloseButtonGreen-Down2", plate(20, 20, {30, 100, 40}, 10));
    put("CloseButtonRed-Up", plate(20, 20, {170, 50, 40}, 40));
    put("CloseButtonRed-Down2", plate(20, 20, {120, 30, 20}, 10));
    put("VSTexture", plate(16, 64, {70, 72, 80}, 0));
    put("VArrowUp", plate(16, 16, {190, 190, 200}, 30));
    put("VArrowDown", plate(16, 16, {190, 190, 200}, 30));
    put("VSlider", plate(16, 30, {210, 200, 160}, 30));
    // The title's pictures: a castle at dusk, the oval plates, and the flame atlases.
    put("Castle", made(256, 192, [](uint32_t x, uint32_t y) {
            const double t = double(y) / 192;
            const bool tower = (x % 64 < 14 && y > 70 + (x / 64) * 6) || (y > 120 && x > 40 && x < 216) ||
                               (y > 104 && x > 100 && x < 156);
            if (tower) return std::array<uint8_t, 4>{28, 18, 14, 255};
            return std::array<uint8_t, 4>{byte(40 + 170 * t), byte(30 + 70 * t), byte(70 - 30 * t), 255};
        }));
    pics->put("Graphics/Windows/mb2.ugs", made(228, 250, [](uint32_t x, uint32_t y) {
                  const double cy = y < 120 ? 60.0 : 185.0, ry = y < 120 ? 56.0 : 60.0;
                  const double dx = (double(x) - 114) / 107, dy = (double(y) - cy) / ry;
                  const double d = dx * dx + dy * dy;
                  if (d >= 1) return std::array<uint8_t, 4>{0, 0, 0, 0};
                  const uint8_t v = byte(d > 0.8 ? 170 : 60 + 40 * (1 - dy));
                  return std::array<uint8_t, 4>{v, byte(v * 0.8), byte(v * 0.6), 255};
              }));
    const auto blob = [](double fx, double fy, double r) {
        const double d = std::sqrt(fx * fx + fy * fy) / r;
        const double a = std::clamp(1 - d, 0.0, 1.0);
        return std::array<uint8_t, 4>{byte(255 * a), byte(200 * a * a), byte(60 * a * a * a), byte(255 * a)};
    };
    put("MenuFlame", made(512, 512, [&](uint32_t x, uint32_t y) {
            const double r = 40 + 4 * double((x / 128) * 4 + y / 128);
            return blob(double(x % 128) - 64, double(y % 128) - 80, r);
        }));
    put("TitleFlame_RUS", made(256, 288, [&](uint32_t x, uint32_t y) {
            return blob(double(x % 128) - 64, (double(y % 32) - 24) * 3, 50 + 2 * double(y / 32));
        }));
    chrome::SOURCE.slot() = pics;
    chrome::set_install("/memory");
}

void gallery_window(Rect r) {
    Gallery& g = GALLERY.slot();
    const Rect c = game_look::window_styled(r, "Widget gallery", 0, true).content;
    widgets::button("Marble", true, {c.x + 10, c.y + 10, 100, 34});
    widgets::button("Disabled", false, {c.x + 120, c.y + 10, 120, 34});
    widgets::marble_button_wrapped({c.x + 250, c.y + 6, 150, 42}, "Two lines of label", true, false);
    if (widgets::toggle_button("Toggle", g.toggled, {c.x + 10, c.y + 56, 90, 26})) g.toggled = !g.toggled;
    widgets::small_button("Small", true, {c.x + 110, c.y + 56, 70, 26});
    if (game_look::pill_button({c.x + 190, c.y + 56, 90, 26}, "Pill", true, g.pill)) g.pill = !g.pill;
    widgets::red_button("Retreat", {c.x + 290, c.y + 54, 110, 30});
    if (auto v = widgets::checkbox("Sound", g.sound, c.x + 10, c.y + 96, 150)) g.sound = *v;
    if (auto v = widgets::checkbox_row_centred({c.x + 170, c.y + 92, 200, 30}, "Music", g.music, 16)) g.music = *v;
}

void gallery_controls(Rect r) {
    Gallery& g = GALLERY.slot();
    const Rect c = game_look::window_styled(r, "Fields and lists", 1, true).content;
    if (auto v = widgets::dropdown("Surface", g.choice, CHOICES, c.x + 10, c.y + 10, 180)) g.choice = *v;
    widgets::text_field_sized("Name", g.name, false, {c.x + 10, c.y + 44, 180, 28}, 16);
    widgets::text_field_sized("Notes", g.notes, true, {c.x + 10, c.y + 82, 180, 63}, 16);
    if (auto v = widgets::number_field("Count", g.count, 0, 99, c.x + 10, c.y + 156, 180)) g.count = *v;
    const Rect list{c.x + 210, c.y + 10, 160, 140};
    chrome::text_box_frame(list);
    for (size_t i = 0; i < 6; ++i)
        widgets::text_exact(CHOICES[g.first + i].second, widgets::LIGHT, list.x + 8, list.y + 22 + 22 * float(i), 16);
    widgets::scrollbar({list.x + list.w - 18, list.y + 2, 16, list.h - 4}, g.first, 6, CHOICES.size());
    language_picker::picker_box({c.x + 210, c.y + 160, 160, 28});
}

void gallery_marks(Rect r) {
    chrome::shaded_text_box(r, 0.85f);
    const float s = 60, y = r.y + 14;
    for (uint8_t row = 0; row < 3; ++row) game_look::cell_icon(row, {r.x + 14 + 70 * float(row), y, s, s});
    game_look::empty_cell({r.x + 224, y, s, s}, 1, true);
    const Rect card{r.x + 300, y, 46, 70};
    game_look::unit_shadow(card);
    chrome::fill(card, {0.45f, 0.4f, 0.3f, 1});
    game_look::wounds(card, 30, 40);
    const Rect dead{r.x + 360, y, 46, 70};
    chrome::fill(dead, {0.45f, 0.4f, 0.3f, 1});
    game_look::death_veil(dead);
    game_look::badge("Sign-Upgrade", {0.3f, 0.7f, 0.3f, 1}, r.x + 440, y + 20, 30);
    game_look::trait_icon("trait-none", r.x + 470, y, 40);
    qm::data::SpellDef spell;
    spell.name = "Шторм";
    spell_badges::spell_icon(spell, {r.x + 520, y, 48, 48});
    for (uint8_t style = 0; style < 3; ++style)
        widgets::tooltip_panel_styled({r.x + 590 + 90 * float(style), y, 80, 60}, style, 1);
    game_look::glow_frame({r.x + 870, y + 10, 40, 40}, {0.95f, 0.78f, 0.3f, 1}, true);
}

void gallery_frame() {
    frame_input::begin_frame();
    widgets::BLOCKED.slot() = frame_input::SWALLOWED.slot() = widgets::CLAIMED.slot() = false;
    widgets::DRAWN_WINDOWS.slot().clear();
    const shell::Size sc = widgets::screen_size();
    chrome::fill({0, 0, float(sc.w), float(sc.h)}, {0.05f, 0.05f, 0.06f, 1});
    gallery_window({20, 20, 440, 200});
    gallery_controls({480, 20, 400, 260});
    gallery_marks({20, 300, 940, 100});
    widgets::queue_later(true, {{"A tooltip drawn last", widgets::LIGHT}});
    bool done = false;
    widgets::popup_frame(done);
    if (done) {
        widgets::close_popup();
        widgets::CLAIMED.slot() = true;
    }
    widgets::draw_later();
    widgets::fields_end_frame();
    widgets::draw_keyboard_strip();
    widgets::sync_keyboard();
}

}  // namespace ui::gallery
