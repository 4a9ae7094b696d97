// The main hall's offers: the quests and rumours the map's events offer at
// this building, one taken with "Take quest"; or, with none, the
// building's own description in a scrolling box.
#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "game/rules/script/hall.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/screens/building_view/service_error.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/parchments.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/text/hall_ink/hall_ink.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/screens/screen/map_next.hpp"
#include "ui/shell/shell.hpp"
#include "ui/map/story/story.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_lines.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/map/world_view/events.hpp"

namespace ui::building_view {

using shell::Rect;

namespace {

bool upright_screen() {
    const shell::Size screen = widgets::screen_size();
    return display::DP > 0 && screen.h > screen.w;
}

// One row step of the wheel or a swipe: down below 0, up above.
void step_scroll(size_t& scroll, Rect area) {
    if (!widgets::pointer_in(area.x, area.y, area.w, area.h) || frame_input::HELD.slot()) return;
    const float wheel = widgets::wheel();
    if (wheel < 0) ++scroll;
    else if (wheel > 0 && scroll > 0) --scroll;
}

// The description's scale: 0.9375 k, snapped to a whole number near it; on
// a phone grown with the density as far as the box's design size allows.
float description_scale() {
    const float k = chrome::k(), m = 0.9375f * k, whole = std::round(m);
    float s = whole >= 1 && whole >= 0.85f * m && whole <= 1.12f * m ? whole : m;
    if (display::DP > 0) {
        const shell::Size sc = widgets::screen_size();
        const float most = std::min((float(sc.w) - 12) / 480, (float(sc.h) - chrome::bar_height() - 4) / 211);
        s = std::max(s, std::min(display::DP, most));
    }
    return s;
}

float face_size(float s) { return s * qm_font::bitmap_native_size(qm_font::Face::Label).value_or(11.0f) / 0.72f; }

}  // namespace

void description_box_in_face(std::string_view text, size_t& scroll, Rect box) {
    const float k = chrome::k();
    if (!(k > 0) || !(box.w > 0) || !(box.h > 0)) return;
    chrome::surface_alpha(box, 3, 1);
    chrome::text_box_sides(box);
    chrome::text_box_frame(box);
    const std::string marked = "^" + std::string(text);
    float s = description_scale();
    s = text_size::text_o_fitting_at({marked, std::max(box.w - 60 * k, 1.0f), box.h}, display::TEXT_SIZE, s).scale;
    if (!(s > 0)) return;
    const float size = face_size(s), line = 19 * s, margin = 14 * s;
    float width = std::max(box.w - 60 * k, 1.0f);
    std::vector<widgets::MarkupRow> rows = widgets::markup_lines(marked, width, size);
    const float room = box.h - 2 * margin;
    float y = box.y + margin;
    size_t first = 0;
    if (float(rows.size()) * line > room) {
        width = std::max(box.w - 84 * k, 1.0f);
        rows = widgets::markup_lines(marked, width, size);
    }
    if (float(rows.size()) * line <= room) {
        y = box.y + (box.h - float(rows.size()) * line) / 2;
        scroll = 0;
    } else {
        const size_t shown = size_t(std::max(std::floor(room / line), 0.0f));
        widgets::swipe_rows(box, line);
        step_scroll(scroll, box);
        scroll = std::min(scroll, rows.size() - shown);
        first = scroll;
        widgets::scrollbar_always({box.x + box.w - 46 * k, box.y + margin, 12 * k, room}, scroll, shown, rows.size());
    }
    const float native = qm_font::native_size(qm_font::FACE.slot(), size);
    for (size_t i = first; i < rows.size(); ++i, y += line) {
        // Only rows wholly inside the margins.
        if (y < box.y + margin - 0.01f) continue;
        if (y + line > box.y + box.h - margin + 0.01f) break;
        widgets::draw_markup_row_face(rows[i], widgets::markup_colour(rows[i].style), box.x + 30 * k,
                                      y + 0.5f * line + 0.36f * native, width, size);
    }
}

namespace {

struct ShownRow {
    size_t entry = 0;
    std::string title;
    Rect rect;
    std::array<uint8_t, 3> ink{};
    bool composed = true;
};

std::string row_text(const ShownRow& r, float k) { return widgets::ellipsize(r.title, r.rect.w - 20 * k, 16 * k); }

void row_ink(const ShownRow& r, float k, bool selected) {
    if (selected) chrome::fill(r.rect, {0.72f, 0.07f, 0.04f, 0.34f});
    widgets::subtractive_text(row_text(r, k), r.rect, 16 * k, r.ink[0], r.ink[1], r.ink[2]);
}

// A row shown from the kept picture is noted as the text it shows.
void probe_row(const ShownRow& r, float k) {
    if (!text_probe::on()) return;
    const std::string text = row_text(r, k);
    const float size = qm_font::native_size(qm_font::FACE.slot(), 16 * k);
    const float w = widgets::measure(text, 16 * k).width;
    text_probe::record(text, r.rect.x + r.rect.w / 2 - w / 2, r.rect.y + r.rect.h / 2 + 0.36f * 16 * k, w, size,
                       widgets::measure("Н", size).height);
}

hall_ink::Picture picture_of(const qm::gfx::Image& img) {
    return {std::vector<uint8_t>(img.rgba.begin(), img.rgba.end()), img.width, img.height};
}

// The title cut to the room in the bitmap face, "..." ending a cut one.
std::string ink_fit(const qm_font::BitmapFont& f, const std::string& title, float room) {
    if (hall_ink::text_width(f, title) <= room) return title;
    std::string cut = title;
    while (!cut.empty()) {
        size_t last = cut.size() - 1;
        while (last > 0 && (uint8_t(cut[last]) & 0xC0) == 0x80) --last;
        cut.erase(last);
        if (hall_ink::text_width(f, cut + "...") <= room) return cut + "...";
    }
    return cut;
}

// The list's page drawn on the CPU in the source game's ink: the paper, the
// frame strips and the composed rows at the list's design size; none
// without the paper or a bitmap face.
std::optional<hall_ink::Picture> ink_page(const HallListKey& key, const std::vector<ShownRow>& rows,
                                          std::optional<size_t> selected, float k) {
    std::optional<qm::gfx::Image> paper = chrome::image("Windows/Win-paper.lit");
    if (!paper) return std::nullopt;
    hall_ink::Page page;
    page.width = key.w, page.height = key.h;
    page.column = std::max(float(key.w) - 16, 0.0f);
    page.background = picture_of(*paper);
    std::optional<qm::gfx::Image> left = chrome::image("Windows/Big_Frame_1a.lit");
    std::optional<qm::gfx::Image> right = chrome::image("Windows/Big_Frame_2a.lit");
    if (left && right) page.sides = std::pair{picture_of(*left), picture_of(*right)};
    return qm_font::with_sheet([&](const qm_font::BitmapFont& f) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].composed) continue;
            // A row's ink is what its text takes from the paper; the page's
            // ink, what the glyphs leave of it.
            const std::array<uint8_t, 3> left{uint8_t(255 - rows[i].ink[0]), uint8_t(255 - rows[i].ink[1]),
                                              uint8_t(255 - rows[i].ink[2])};
            page.lines.push_back(
                {ink_fit(f, rows[i].title, page.column - 20), left, key.rows[i].y / k, selected == rows[i].entry});
        }
        return hall_ink::draw(page, f);
    });
}

enum class Composed : uint8_t { None, Target, Ink };

// The page in ink from the kept texture, made again when the key changed;
// false when it cannot be made here.
bool draw_ink(shell::Gpu& gpu, Rect list, const HallListKey& key, const std::vector<ShownRow>& rows,
              std::optional<size_t> selected) {
    const float k = chrome::k();
    std::optional<HallList>& kept = HALL_LIST.slot();
    const bool same_gpu = kept && kept->gpu == gpu.instance();
    if (!same_gpu || !kept->page || !(kept->key == key)) {
        std::optional<hall_ink::Picture> page = ink_page(key, rows, selected, k);
        if (!page || page->w == 0 || page->h == 0 || page->w > gpu.max_texture_size() ||
            page->h > gpu.max_texture_size())
            return false;
        const uint64_t made = kept ? kept->made : 0;
        if (same_gpu) {
            if (kept->page) textures::delete_texture(gpu, kept->page);
            if (kept->target.id) gpu.delete_render_target(kept->target);
        }
        kept = HallList{
            key, {}, gpu.instance(), made + 1, gpu.create_texture(page->w, page->h, page->rgba, shell::Filter::Linear)};
        if (!kept->page) {
            kept.reset();
            return false;
        }
    }
    chrome::tex(chrome::Texture{kept->page, key.w, key.h}, {list.x, list.y, float(key.w) * k, float(key.h) * k},
                {1, 1, 1, 1});
    return true;
}

// Draws the list's parchment and the composed rows from the kept picture,
// composing it again when the key changed; None when no picture can be had.
Composed draw_composed(Rect list, const HallListKey& key, const std::vector<ShownRow>& rows,
                       std::optional<size_t> selected) {
    shell::Shell* sh = shell::active();
    if (!sh) return Composed::None;
    shell::Gpu& gpu = sh->gpu();
    if (draw_ink(gpu, list, key, rows, selected)) return Composed::Ink;
    const uint32_t w = uint32_t(std::ceil(list.w)), h = uint32_t(std::ceil(list.h));
    if (w == 0 || h == 0 || w > gpu.max_texture_size() || h > gpu.max_texture_size()) return Composed::None;
    std::optional<HallList>& kept = HALL_LIST.slot();
    const bool same_gpu = kept && kept->gpu == gpu.instance();
    if (!same_gpu || kept->page || kept->target.size.w != w || kept->target.size.h != h) {
        if (same_gpu && kept->page) textures::delete_texture(gpu, kept->page);
        if (same_gpu && kept->target.id) gpu.delete_render_target(kept->target);
        const uint64_t made = kept ? kept->made : 0;
        kept = HallList{{}, gpu.create_render_target(w, h, shell::Filter::Linear), gpu.instance(), made, 0};
        kept->key.w = 0;  // nothing composed yet
    }
    if (!(kept->key == key) || kept->key.w == 0) {
        const Rect area{list.x, list.y, float(w), float(h)};
        const float k = chrome::k();
        // The screen's scissor means nothing inside the picture.
        const std::optional<shell::IRect> scissor = gpu.scissor();
        gpu.set_scissor(std::nullopt);
        render_cache::fill(gpu, kept->target, area, [&] {
            gpu.clear({0, 0, 0, 0});
            chrome::quest_list_parchment(list);
            for (const ShownRow& r : rows)
                if (r.composed) row_ink(r, k, selected == r.entry);
        });
        gpu.set_scissor(scissor);
        kept->key = key;
        ++kept->made;
    }
    chrome::tex(chrome::Texture{kept->target.texture, w, h}, {list.x, list.y, float(w), float(h)}, {1, 1, 1, 1});
    return Composed::Target;
}

}  // namespace

ScreenResult hall_offers_in_face(Pane& p) {
    const float k = chrome::k();
    const bool up = upright_screen();
    static constexpr float DIVIDER[4] = {298.65f, 718.65f, 577.3f, 298.65f}, LIST[4] = {327.35f, 747.35f, 606, 327.35f};
    const uint8_t mode = std::min<uint8_t>(window_layout::STACK.slot(), 3);
    const float left = up ? 2 : 248, div = up ? DIVIDER[mode] : 298.65f, top = up ? LIST[mode] : 327.35f;
    BuildingView& v = p.view;
    const std::vector<rules::script::HallEntry> entries = p.game.hall_entries();
    chrome::divider({p.win.x + left * k, p.win.y + div * k, 586 * k, 28.7f * k});
    const float L = p.win.x + left * k + 8 * k, T = p.win.y + top * k + 8 * k, W = 572 * k, H = 254.65f * k;
    if (entries.empty()) {
        if (const rules::world::Location* here = p.game.service_location())
            description_box_in_face(p.game.fill_text(here->description), v.text_scroll, {L, T, W, H});
        return std::nullopt;
    }
    if (v.hall_selected && *v.hall_selected >= entries.size()) v.hall_selected.reset();
    const float t = std::max(display::TEXT_SIZE, 1.0f);
    const float band_h = (0.1989f + 0.144f * (t - 1)) * H;
    const float B = up ? T + H - band_h : T;
    const Rect band{L, B, 0.7389f * W, band_h};
    if (const auto border = chrome::quest_border_texture()) {
        chrome::tex(*border, band, {1, 1, 1, 1});
    } else {
        chrome::fill(band, {0, 0, 0, 0.3f});
        chrome::silver_frame(band, 1);
    }
    const std::string title(i18n::tr("Quests and rumours:"));
    const float tsize = widgets::fit_size(title, std::max(band.w - 70 * k, 1.0f), 20 * k);
    widgets::shadow_centered(widgets::ellipsize(title, std::max(band.w - 70 * k, 1.0f), tsize),
                             {0.741f, 0.745f, 0.353f, 1}, L + 62 * k + (band.w - 70 * k) / 2,
                             B + (band.h + 0.36f * tsize) / 2, tsize);
    const Rect take{L + 0.7471f * W, B + 0.0313f * H, 0.2459f * W, 0.144f * t * H};
    const float list_top = up ? T : std::max(band.y + band.h, take.y + take.h) + 5 * k;
    const float list_bottom = up ? B - 5 * k : T + H;
    const Rect list{L, list_top, W, std::max(list_bottom - list_top, 28 * k)};
    const size_t n = size_t(std::max(std::floor((list.h - 8 * k) / (20 * k)), 1.0f));
    widgets::swipe_rows(list, 20 * k);
    step_scroll(v.hall_scroll, list);
    v.hall_scroll = std::min(v.hall_scroll, entries.size() > n ? entries.size() - n : 0);

    // The shown rows, with what the kept picture must match.
    const float extra = std::max((list.h - 8 * k - 20 * k * float(entries.size())) / 2, 0.0f);
    std::vector<ShownRow> rows;
    HallListKey key{uint32_t(std::ceil(list.w / k)), uint32_t(std::ceil(list.h / k)), k, v.hall_selected, {}};
    for (size_t i = v.hall_scroll; i < entries.size() && i < v.hall_scroll + n; ++i) {
        ShownRow r;
        r.entry = i;
        r.title = story::event_title(p.game, entries[i].event);
        const float y = 4 * k + extra + 20 * k * float(i - v.hall_scroll);
        r.rect = {L, list.y + y, W - 16 * k, 20 * k};
        // Quests and rumours told apart by their ink.
        r.ink = {uint8_t(entries[i].quest ? 255 : 155), 255, 155};
        // A bitmap face that lacks a character leaves its row to the live text.
        r.composed =
            qm_font::with_sheet([&](const qm_font::BitmapFont& f) { return f.covers(r.title); }).value_or(true);
        key.rows.push_back({r.title, y, r.ink, r.composed});
        rows.push_back(std::move(r));
    }
    const uint64_t made = HALL_LIST.slot() ? HALL_LIST.slot()->made : 0;
    const Composed how = draw_composed(list, key, rows, v.hall_selected);
    const bool composed = how != Composed::None;
    // Rows composed into a target this frame were noted as they were drawn;
    // the ink's rows never are.
    const bool kept = how == Composed::Ink || (composed && HALL_LIST.slot()->made == made);
    if (!composed) chrome::quest_list_parchment(list);
    widgets::scrollbar_always({list.x + list.w - 14 * k, list.y + 2 * k, 12 * k, list.h - 4 * k}, v.hall_scroll, n,
                              entries.size());
    for (const ShownRow& r : rows) {
        if (!composed || !r.composed) row_ink(r, k, v.hall_selected == r.entry);
        else if (kept) probe_row(r, k);
        if (widgets::pointer_in(r.rect.x, r.rect.y, r.rect.w, r.rect.h) && fresh_press()) v.hall_selected = r.entry;
    }
    chrome::silver_frame({L, T, W, H}, 1);
    const float edge = up ? list.y + list.h : list.y;
    game_look::silver_line(L, edge, L + W, edge, 1);
    LAYOUT.slot().take_quest = take;
    LAYOUT.slot().rows.clear();
    for (const ShownRow& r : rows) LAYOUT.slot().rows.push_back(r.rect);
    const bool enabled = v.hall_selected.has_value();
    marble(take, source_text("Building", "TakeQuest", "Take quest"), enabled);
    if (button_clicked(take, enabled)) {
        audio::cue(audio::CueKind::ButtonDown);
        auto taken = p.game.take_hall_entry(entries[*v.hall_selected].event);
        if (!taken) {
            p.notice = service_error(taken.error().kind, int32_t(taken.error().price));
        } else {
            v.hall_selected.reset();
            p.notice.reset();
            return map_screen(world_view::handle_events(p.game, std::move(taken.value()), p.notice, p.dialogs));
        }
    }
    return std::nullopt;
}

}  // namespace ui::building_view
