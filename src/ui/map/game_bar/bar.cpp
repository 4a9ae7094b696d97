#include "ui/map/game_bar/bar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/local/local.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/dialogs/controls.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::game_bar {

using shell::Color;
using shell::Rect;
using qm_font::Face;

namespace {

struct OvalInfo {
    std::string_view side;  // "ML" or "MR"
    bool small;
    std::string_view label, tip, game_key;
    std::optional<keymap::Action> key;
};
const std::array<OvalInfo, 8> OVALS = {{
    {"ML", true, "X", "Main menu (Esc)", "cExit", std::nullopt},
    {"ML", true, "Opt", "Sound settings", "cOptions", std::nullopt},
    {"ML", false, "Save", "Save the game ({key}: quick save)", "cSave", keymap::Action::QuickSave},
    {"ML", false, "Load", "Load a saved game ({key}: quick load)", "cLoad", keymap::Action::QuickLoad},
    {"MR", false, "Hero", "The hero's characteristics and inventory", "cHero", std::nullopt},
    {"MR", false, "Army", "The hero and his army ({key})", "cArmy", keymap::Action::HeroArmy},
    {"MR", true, "Book", "The spell book ({key})", "cMagic", keymap::Action::SpellBook},
    {"MR", true, "Map", "Map of the scenario ({key})", "cMap", keymap::Action::Minimap},
}};

struct LookInfo {
    Color tint, hover_tint;
    int mode;
    Color fill, icon;
};
const std::array<LookInfo, 4> LOOKS = {{
    {{0.6f, 0.82f, 0.86f, 1}, {0.8f, 0.98f, 1.0f, 1}, 0, {0.16f, 0.30f, 0.62f, 1}, {0.36f, 0.85f, 0.81f, 1}},
    {{1, 1, 1, 1}, {1, 1, 1, 1}, 3, {0.33f, 0.33f, 0.35f, 1}, {0.85f, 0.85f, 0.85f, 0.9f}},
    {{0.45f, 1.0f, 0.45f, 1}, {0.45f, 1.0f, 0.45f, 1}, 3, {0.20f, 0.55f, 0.22f, 1}, {0.75f, 1.0f, 0.75f, 1}},
    {{1.0f, 0.55f, 0.2f, 1}, {1.0f, 0.55f, 0.2f, 1}, 3, {0.75f, 0.38f, 0.10f, 1}, {1.0f, 0.85f, 0.5f, 1}},
}};

struct TimeInfo {
    std::string_view label, art, held_art, mask, tip, game_key;
    Color fill;
};
const std::array<TimeInfo, 3> TIMES = {{
    {"1 h",
     "GP-ButtonLeft",
     "GP-ButtonLeftDown",
     "GP-Button-Alpha",
     "Wait 1 hour, the hero stays where he is (1)",
     "cp_Wait1Hour",
     {0.62f, 0.12f, 0.08f, 1}},
    {"Hero",
     "GP-ButtonCenter",
     "GP-ButtonCenterDown",
     "GP-ButtonCenter-Alpha",
     "Move the view to the hero (Tab)",
     "cp_ShowHero",
     {0.12f, 0.5f, 0.2f, 1}},
    {"4 h",
     "GP-ButtonRight",
     "GP-ButtonRightDown",
     "GP-Button-Alpha",
     "Wait 4 hours, the hero stays where he is (4)",
     "cp_Wait4Hour",
     {0.62f, 0.12f, 0.08f, 1}},
}};

const Color OUTLINE{0.8f, 0.8f, 0.84f, 1};

// The time buttons' pictures with their masks as alpha, "missing" as none;
// made from one install's art on one GPU.
struct TimeArt {
    uint64_t install = 0, gpu = 0;
    std::map<std::string, std::optional<chrome::Texture>> pictures;
};
inline constinit local::Local<TimeArt> TIME_ART{[] { return TimeArt(); }};

namespace lower_strip_gradient {
struct Made {
    chrome::Texture texture;
    int level = -1;
    uint64_t gpu = 0;
};
inline constinit local::Local<std::optional<Made>> TEXTURE{[] { return std::optional<Made>(); }};
}  // namespace lower_strip_gradient

Color scaled(Color c, float f) {
    return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a};
}

// The source game's own text while the interface is Russian, else the English one.
std::string tip_text(std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto own = game_texts::ui_text("GameMenu", key)) return *own;
    return std::string(i18n::tr(english));
}

void centred_label(std::string_view label, Rect r, float share, float margin, Color c) {
    const float room = r.w - margin;
    float size = widgets::fit_size(label, room, std::round(r.h * share));
    float tw = widgets::measure(label, size).width;
    // Past the fitting's floor a long word still keeps clear of the rim.
    while (tw > room && size > 9) {
        size -= 1;
        tw = widgets::measure(label, size).width;
    }
    widgets::shadow_text(label, c, r.x + r.w / 2 - tw / 2, r.y + r.h / 2 + size * 0.36f, size);
}

std::optional<chrome::Texture> time_art(const std::string& name, std::string_view mask) {
    TimeArt& art = TIME_ART.slot();
    const uint64_t install = chrome::INSTALL_GENERATION.slot(), gpu = sharp::gpu_instance();
    if (art.install != install || art.gpu != gpu) {
        // Another install's pictures go; another GPU's are not ours to delete.
        if (shell::Gpu* g = sharp::gpu(); g && art.gpu == gpu)
            for (const auto& [_, t] : art.pictures)
                if (t) textures::delete_texture(*g, t->id);
        art = {install, gpu, {}};
    }
    auto& cache = art.pictures;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::optional<chrome::Texture> made;
    auto pic = chrome::image("Windows/" + name + ".lit");
    const auto alpha = chrome::image("Windows/" + std::string(mask) + ".lit");
    if (pic && alpha && pic->width == alpha->width && pic->height == alpha->height && pic->width < 65536 &&
        pic->height < 65536) {
        for (size_t i = 0; i + 3 < pic->rgba.size(); i += 4)
            pic->rgba[i + 3] = std::max({alpha->rgba[i], alpha->rgba[i + 1], alpha->rgba[i + 2]});
        made = chrome::make_texture(*pic);
    }
    cache.emplace(name, made);
    return made;
}

std::optional<chrome::Texture> gradient(int level) {
    auto& slot = lower_strip_gradient::TEXTURE.slot();
    const uint64_t gpu = sharp::gpu_instance();
    if (slot && slot->level == level && slot->gpu == gpu) return slot->texture;
    qm::gfx::Image img;
    img.width = 1, img.height = 128;
    img.rgba.resize(4 * 128);
    for (int i = 0; i < 128; ++i) {
        const auto g = uint8_t(std::min(255L, std::lround(i / 127.0 * level)));
        img.rgba[4 * i] = img.rgba[4 * i + 1] = img.rgba[4 * i + 2] = g;
        img.rgba[4 * i + 3] = 255;
    }
    const auto t = chrome::make_texture(img);
    if (!t) return std::nullopt;
    slot = lower_strip_gradient::Made{*t, level, gpu};
    return *t;
}

void draw_time_lines(const Lines& lines, const BarLayout& l, float k) {
    const float max_w = std::max(l.middle_width - 16 * k, 60 * k);
    const float centre = l.middle_left + l.middle_width / 2;
    const float H = l.middle_height, y = l.middle_top;
    const shell::Size s = widgets::screen_size();
    const bool sideways = display::DP > 0 && s.w > s.h;
    const auto draw = [&](const Lines& ls, float size, bool cut) {
        const float lh = qm_font::native_line_height(Face::Bold, size * 1.25f);
        float base = size * 0.36f + y + H / 2 - lh * float(ls.size() - 1) / 2;
        for (const auto& [text, colour] : ls) {
            const std::string t = cut ? widgets::ellipsize(text, max_w, size) : text;
            widgets::shadow_text(t, colour, centre - widgets::measure(t, size).width / 2, base, size);
            base += lh;
        }
    };
    qm_font::with_face(Face::Bold, [&] {
        if (!sideways) {
            float size = qm_font::native_size(Face::Bold, std::round(13 * k));
            const float start = size;
            for (const auto& line : lines) size = std::min(size, widgets::fit_size(line.first, max_w, start));
            draw(lines, size, true);
            return;
        }
        const auto [pieces, e] = stack_time(lines, max_w, k, H - 8 * k);
        const float saved = display::WINDOW_K;
        display::WINDOW_K = e;
        draw(pieces, qm_font::native_size(Face::Bold, std::round(e * 13)), false);
        display::WINDOW_K = saved;
    });
}

}  // namespace

uint8_t first_oval(const std::vector<uint8_t>& clicked) {
    for (uint8_t i : {4, 5, 6, 7, 2, 3, 1, 0})
        if (std::find(clicked.begin(), clicked.end(), i) != clicked.end()) return i;
    return NO_OVAL;
}

uint8_t first_time(const std::vector<uint8_t>& clicked) {
    for (uint8_t i : {2, 1, 0})
        if (std::find(clicked.begin(), clicked.end(), i) != clicked.end()) return i;
    return NO_TIME;
}

std::pair<uint8_t, std::optional<std::string>> oval(uint8_t index, Rect r, OvalLook look) {
    const OvalInfo& o = OVALS.at(index);
    const LookInfo& li = LOOKS.at(size_t(look));
    const uint32_t st = widgets::button_state(r, look != OvalLook::Disabled);
    // `held` only draws the pressed picture; the click comes on the release.
    const bool hovered = st & widgets::HOVERED, held = st & widgets::HELD_DOWN, clicked = st & widgets::CLICKED;
    const std::string art = std::string(o.side) + "Btn" + (o.small ? "2" : "1") + (held ? "Down" : "Up");
    if (auto t = chrome::win_fx(art, li.mode)) {
        chrome::tex(*t, r, hovered ? li.hover_tint : li.tint);
    } else {
        dialog::fill_ellipse(r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, hovered ? scaled(li.fill, 1.3f) : li.fill);
        dialog::stroke_ellipse(r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, 2, OUTLINE);
    }
    if (auto icon = chrome::win_fx("button-icon-" + std::to_string(index + 1), 2)) {
        const float s = r.h / 54 * (o.small ? 1.25f : 1.2f);
        const float w = float(icon->w) * s, h = float(icon->h) * s;
        chrome::tex(*icon, {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h}, li.icon);
    } else {
        // An oval narrows towards its top and bottom: a label keeps 30 % of
        // its width clear.
        centred_label(o.label == "X" ? o.label : i18n::tr(o.label), r, 0.34f, std::max(8.0f, 0.3f * r.w), li.icon);
    }
    if (clicked) audio::cue(audio::CueKind::PanelDown);
    std::optional<std::string> tip;
    if (hovered) {
        std::string t = tip_text(o.game_key, o.tip);
        if (o.key)
            if (auto at = t.find("{key}"); at != std::string::npos)
                t.replace(at, 5, keymap::display(keymap::key_for(*o.key)));
        tip = std::move(t);
    }
    return {uint8_t(clicked ? 1 : 0), tip};
}

Rect time_rect(uint8_t index, const Rect& bar, float v) {
    const float cx = bar.x + bar.w / 2;
    switch (index) {
        case 0: return {cx - 134 * v, bar.y + 11 * v, 80 * v, 42 * v};
        case 1: return {cx - 51 * v, bar.y + 5 * v, 102 * v, 54 * v};
        default: return {cx + 54 * v, bar.y + 11 * v, 80 * v, 42 * v};
    }
}

bool in_time_box(float px, float py, const Rect& bar, float v) {
    const float cx = bar.x + bar.w / 2;
    return px >= cx - 140 * v && px <= cx + 140 * v && py >= bar.y + 2 * v && py <= bar.y + 62 * v;
}

std::pair<uint8_t, std::optional<std::string>> time_button(uint8_t index, Rect r) {
    const TimeInfo& t = TIMES.at(index);
    const uint32_t st = widgets::button_state(r, true);
    // `held` only draws the pressed picture; the click comes on the release.
    const bool hovered = st & widgets::HOVERED, held = st & widgets::HELD_DOWN, clicked = st & widgets::CLICKED;
    if (auto art = time_art(std::string(held ? t.held_art : t.art), t.mask)) {
        chrome::tex(*art, r, {1, 1, 1, 1});
    } else {
        dialog::fill_ellipse(r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, held ? scaled(t.fill, 0.7f) : t.fill);
        dialog::stroke_ellipse(r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, 3, OUTLINE);
        centred_label(i18n::tr(t.label), r, 0.4f, 10, {1, 1, 1, 1});
    }
    if (clicked) audio::cue(audio::CLICK);
    std::optional<std::string> tip;
    if (hovered) tip = tip_text(t.game_key, t.tip);
    return {uint8_t(clicked ? 1 : 0), tip};
}

Lines time_lines(const rules::playthrough::Game& g) {
    Lines out{{std::string(i18n::tr("Time:")), {1.0f, 0.93f, 0.55f, 1}}, {g.clock.label(), {1, 1, 1, 1}}};
    const Color third{1.0f, 0.82f, 0.42f, 1};
    const auto fill = [](std::string_view pattern, const std::string& left) {
        std::string t(pattern);
        if (auto at = t.find("{left}"); at != std::string::npos) t.replace(at, 6, left);
        return t;
    };
    if (!g.path.empty())
        out.emplace_back(fill(i18n::tr("Path left: {left}"), rules::clock::duration_label(double(g.minutes_left()))),
                         third);
    else if (g.reading)
        out.emplace_back(fill(i18n::tr("Reading: {left}"), rules::clock::duration_label(g.reading_steps * 30.0)),
                         third);
    else if (g.wait_ticks != 0) out.emplace_back(std::string(i18n::tr("waiting…")), third);
    return out;
}

std::pair<Lines, float> stack_time(const Lines& lines, float max_width, float k, float max_height) {
    float e = k;
    Lines pieces;
    for (int tried = 0; tried < 24; ++tried) {
        // Wrapped at the size it is drawn at.
        const auto [wrapped, line_h] = text_size::with_window_scale(true, e, e, lines, max_width);
        pieces = wrapped;
        if (float(pieces.size()) * line_h <= max_height || e <= k / 2) break;
        e *= 0.97f;
    }
    return {pieces, e};
}

std::string wages_text(int32_t gold, int32_t mana) {
    std::string t = "- " + std::to_string(gold);
    if (mana > 0) t += " / " + std::to_string(mana);
    return t;
}

float figure_centre(const display::Insets& safe, int i, float x, float w, float left_ext, float right_ext, float y,
                    float sw, float sh) {
    const float nominal = x + w * float(2 * i + 1) / 8;
    const float dir = i < 2 ? 1.0f : -1.0f;
    const auto fits = [&](float s) {
        const float c = nominal + dir * s;
        return point_on_screen(safe, c - left_ext, y, sw, sh) && point_on_screen(safe, c + right_ext, y, sw, sh);
    };
    return nominal + dir * shift_search(w / 2, fits);
}

void resources(const rules::playthrough::Game& g, const display::Insets& safe, float y0, float h, float x, float w,
               float sw, float sh) {
    const float k = chrome::bar_k();
    // The strip is 20·k high: a face drawn at the full 19·k (the fallback
    // fonts; the source game's own are smaller) would run past the window's
    // lower edge, so the figures keep to 0.8 of the strip.
    const float room = std::floor(0.8f * h);
    const float vsize = std::min(qm_font::native_size(Face::Label, std::round(19 * k)), room);
    const float lsize = std::min(qm_font::native_size(Face::Regular, std::round(19 * k)), room);
    struct Figure {
        std::string value, label;
        std::string_view icon;
        Color colour;
        uint8_t kind;
    };
    const std::array<Figure, 4> figs = {{
        {std::to_string(g.mana), std::string(i18n::tr("mana")), "Res-Magic", {0.45f, 0.85f, 1.0f, 1}, 1},
        {std::to_string(g.gold), std::string(i18n::tr("gold")), "Res-Money", {1.0f, 0.82f, 0.42f, 1}, 0},
        {"+ " + std::to_string(g.daily_income()),
         std::string(i18n::tr("income")),
         "Res-Income",
         {1.0f, 0.82f, 0.42f, 1},
         2},
        {wages_text(g.daily_wages(), g.daily_mana_wages()),
         std::string(i18n::tr("wages")),
         "Res-Payment",
         {1.0f, 0.62f, 0.25f, 1},
         3},
    }};
    const float base = y0 + h / 2 + vsize * 0.36f;
    const float test_y = std::min(base + std::max(vsize, lsize) * 0.25f, sh);
    for (int i = 0; i < 4; ++i) {
        const Figure& f = figs[size_t(i)];
        const float lw = qm_font::with_face(Face::Regular, [&] { return widgets::measure(f.label, lsize).width; });
        const float vw = qm_font::with_face(Face::Label, [&] { return widgets::measure(f.value, vsize).width; });
        const float c = figure_centre(safe, i, x, w, lw + 16 * k, 16 * k + vw, test_y, sw, sh);
        if (auto icon = chrome::win(f.icon); icon && icon->h > 0) {
            const float ih = 24 * k, iw = ih * float(icon->w) / float(icon->h);
            chrome::tex(*icon, {c - iw / 2, y0 + (h - ih) / 2, iw, ih}, {1, 1, 1, 1});
        } else {
            // The drawn icon fills its square: it too keeps inside the strip.
            dialog::resource_icon(f.kind, c, y0 + h / 2, std::min(24 * k, h));
        }
        qm_font::with_face(Face::Regular,
                           [&] { widgets::shadow_text(f.label, f.colour, c - 16 * k - lw, base, lsize); });
        qm_font::with_face(Face::Label, [&] { widgets::shadow_text(f.value, f.colour, c + 16 * k, base, vsize); });
    }
}

std::pair<uint8_t, uint8_t> draw_bar(const rules::playthrough::Game& g, const Looks& looks, bool time_allowed) {
    const float k = chrome::bar_k();
    const shell::Size scr = widgets::screen_size();
    const BarLayout l = current_layout();
    const auto [x, y, w, h80] = l.bar;
    const float H = l.middle_height, v = H / 64;
    if (h80 <= 0 || w <= 0) return {NO_OVAL, NO_TIME};
    // The main strip.
    if (auto t = chrome::win("Win2a"); t && t->h > 0 && t->w > 740) {
        const float cap = 370 * H / float(t->h);
        chrome::tex_part(*t, {x, y, cap, H}, {0, 0, 370, float(t->h)}, {1, 1, 1, 1});
        chrome::tex_part(*t, {x + w - cap, y, cap, H}, {float(t->w) - 370, 0, 370, float(t->h)}, {1, 1, 1, 1});
        chrome::tex_part(*t, {x + cap, y, std::max(w - 2 * cap, 0.0f), H}, {370, 0, float(t->w) - 740, float(t->h)},
                         {1, 1, 1, 1});
    } else {
        chrome::surface_alpha({x, y, w, H}, 0, 1);
        const float c = 370 * H / 64;
        const Rect inner{x + c, y + 3, std::max(w - 2 * c, 0.0f), H - 6};
        chrome::fill(inner, {0.42f, 0.22f, 0.10f, 1});
        chrome::outline(inner, 2, OUTLINE);
        chrome::outline({x, y, w, H}, 2, OUTLINE);
    }
    game_look::silver_line(x, y, x + w, y, std::max(k, 1.0f));
    // The lower strip.
    const Rect lower{x, y + H, w, h80 - H};
    if (auto grad = gradient(99)) chrome::tex(*grad, lower, {1, 1, 1, 1});
    else chrome::fill(lower, {0.2f, 0.2f, 0.2f, 1});
    if (auto orn = chrome::bottom_bar_ornament(); orn && orn->h > 0 && lower.h > 0) {
        const float ow = lower.h * float(orn->w) / float(orn->h);
        for (float cx = x + w / 4; cx - ow / 2 < x + w; cx += w / 4)
            chrome::tex(*orn, {cx - ow / 2, lower.y, ow, lower.h}, {1, 1, 1, 1});
    }
    resources(g, display::safe_area(), lower.y, lower.h, x, w, float(scr.w), float(scr.h));
    // The middle: the time buttons under the pointer, else the time.
    std::optional<std::string> time_tip, oval_tip;
    uint8_t time_code = NO_TIME;
    const mapped::Point p = frame_input::pointer();
    if (time_allowed && !widgets::BLOCKED.slot() && in_time_box(p.x, p.y, l.bar, v)) {
        std::vector<uint8_t> clicked;
        for (uint8_t i = 0; i < 3; ++i) {
            auto [c, tip] = time_button(i, time_rect(i, l.bar, v));
            if (c) clicked.push_back(i);
            if (tip) time_tip = std::move(tip);
        }
        time_code = first_time(clicked);
    } else {
        draw_time_lines(time_lines(g), l, k);
    }
    std::vector<uint8_t> clicked;
    for (uint8_t i : {0, 1, 3, 2, 7, 6, 5, 4}) {
        auto [c, tip] = oval(i, l.slots[OVAL_SLOT[i]], looks(i));
        if (c) clicked.push_back(i);
        if (tip && !oval_tip) oval_tip = std::move(tip);
    }
    if (auto tip = time_tip ? time_tip : oval_tip; tip && rest::hint_hover()) {
        const widgets::TipLines lines{{*tip, {0.96f, 0.91f, 0.76f, 1}}};
        qm_font::with_face(Face::Regular, [&] { widgets::tooltip_content(lines, widgets::hint_fade(lines, 1.0f)); });
    }
    return {first_oval(clicked), time_code};
}

}  // namespace ui::game_bar
