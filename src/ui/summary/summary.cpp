#include "ui/summary/summary.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/fill.hpp"
#include "i18n/tr.hpp"
#include "rules/chronicle/text.hpp"
#include "rules/fog/fog.hpp"
#include "rules/game/game.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/main_menu/main_menu.hpp"
#include "ui/qm_font/face.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::summary {

Box explored_box(const rules::fog::Fog& fog, int32_t w, int32_t h) {
    Box whole{{0, 0}, {uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0))}};
    if (w <= 0 || h <= 0) return whole;
    int32_t x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (fog.explored(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return whole;
    return {{std::max(x0 - 3, 0), std::max(y0 - 3, 0)},
            {uint32_t(std::min(x1 + 4, w)), uint32_t(std::min(y1 + 4, h))}};
}

namespace {

rules::chronicle::GameView view_of(const rules::game::Game& g) {
    rules::chronicle::GameView v;
    v.chronicle = &g.chronicle;
    v.game = {&g.journal, g.script ? &*g.script : nullptr, g.hero_name(), {}, g.now()};
    const auto content = g.content;
    v.unit_name = [content](uint32_t id) -> std::optional<std::string> {
        if (const auto* u = content->try_unit(id)) return u->name;
        return std::nullopt;
    };
    v.spell_name = [content](uint32_t id) -> std::optional<std::string> {
        if (const auto* s = content->spell(id)) return s->name;
        return std::nullopt;
    };
    v.item_name = [content](uint32_t id) -> std::optional<std::string> {
        if (const auto* i = content->try_item(id)) return i->name;
        return std::nullopt;
    };
    const auto* world = &g.world;
    v.location_name = [world](uint16_t id) -> std::optional<std::string> {
        for (const auto& l : world->locations)
            if (l.id == id && !l.name.empty()) return l.name;
        return std::nullopt;
    };
    v.army_name = [world](uint8_t id) -> std::optional<std::string> {
        for (const auto& a : world->armies)
            if (a.id == id && !a.leader_name.empty()) return a.leader_name;
        return std::nullopt;
    };
    return v;
}

}  // namespace

ScreenResult open(const rules::game::Game& g, uint8_t follows, bool lost) {
    const size_t chapters = g.chronicle.chapters.size();
    const size_t first = follows == 2 || follows == 3 ? (chapters ? chapters - 1 : 0) : 0;
    auto sum = g.chronicle.summary(first, g.now(), lost);
    if (!sum) return std::nullopt;
    auto page = std::make_shared<Page>();
    page->highlights = rules::chronicle::highlight_lines(view_of(g), *sum);
    page->summary = std::move(*sum);
    page->explored = explored_box(g.fog, g.fog.w, g.fog.h);
    return Screen(screen::Summary{follows, follows == 0, std::move(page)});
}

float highlights_need(const std::vector<std::string>& texts, float width, float size, float margin) {
    size_t lines = 0;
    qm_font::with_original_face(qm_font::Face::Regular, [&] {
        for (const std::string& t : texts) lines += widgets::wrap(t, width, size).size();
    });
    const float r = std::round(1.15f * size);
    return 1.8f * margin + r * float(lines) + 0.6f * size * float(texts.size());
}

std::optional<uint8_t> frame(const screen::Summary& s, const ExploredView& explored) {
    main_menu::draw_backdrop(false);
    const shell::Size scr = widgets::screen_size();
    const float k = std::max(std::min(float(scr.w) / 1280, float(scr.h) / 800), 0.5f);
    const float w = std::min(720 * k, float(scr.w) - 20), x = (float(scr.w) - w) / 2;
    const float size = 20 * k, line = std::round(1.15f * size) + 4 * k;
    const std::vector<std::string> none;
    const std::vector<std::string>& highlights = s.page ? s.page->highlights : none;
    const float need = highlights_need(highlights, w - 60 * k, size, 12 * k);
    // The explored map gets what height is left, within bounds.
    const bool map = explored && s.page;
    const float fixed = 120 * k + 8 * line + need + 80 * k;
    const float view_h = map ? std::clamp(float(scr.h) - 20 - fixed - 16 * k, 0.0f, 220 * k) : 0;
    const float h = std::min(float(scr.h) - 20, fixed + (view_h > 40 * k ? view_h + 16 * k : 0)),
                y = (float(scr.h) - h) / 2;
    // Opaque with the map: the taller page may reach the backdrop's title.
    chrome::fill({x, y, w, h}, {0.06f, 0.09f, 0.08f, map ? 1.0f : 0.92f});
    chrome::outline({x, y, w, h}, 2, {0.8f, 0.8f, 0.84f, 1});
    const shell::Color gold{1.0f, 0.86f, 0.5f, 1}, white{0.95f, 0.95f, 0.92f, 1};
    std::string title = s.follows == 3 ? std::string(i18n::tr("The map is lost")) : s.follows == 2
                                                                                       ? std::string(i18n::tr("The map is won"))
                                                                                       : std::string(i18n::tr("The chronicle"));
    if (s.page && !s.page->summary.title.empty()) title += ": " + s.page->summary.title;
    const float tsize = 28 * k;
    chrome::shadow_text(title, gold, x + w / 2 - widgets::measure(title, tsize).width / 2, y + 50 * k, tsize);
    const rules::chronicle::Totals t = s.page ? s.page->summary.totals : rules::chronicle::Totals{};
    const std::array<std::pair<std::string_view, uint64_t>, 8> rows = {{
        {"Days", t.days}, {"Battles won", t.battles_won}, {"Battles lost", t.battles_lost},
        {"Our losses", t.own_losses}, {"Their losses", t.foe_losses}, {"Places taken", t.captured},
        {"Artefacts got", t.artefacts}, {"Quests done", t.quests_done},
    }};
    float ty = y + 100 * k;
    for (const auto& [label, n] : rows) {
        widgets::text(i18n::tr(label), white, x + 60 * k, ty, size);
        const std::string v = std::to_string(n);
        widgets::text(v, gold, x + w - 60 * k - widgets::measure(v, size).width, ty, size);
        ty += line;
    }
    ty += 12 * k;
    for (const std::string& hl : highlights)
        for (const std::string& l : widgets::wrap(hl, w - 60 * k, size)) {
            widgets::text(l, {0.75f, 0.9f, 1.0f, 1}, x + 30 * k, ty, size);
            ty += std::round(1.15f * size);
        }
    if (map && view_h > 40 * k) {
        const shell::Rect area{x + 30 * k, ty + 8 * k, w - 60 * k, view_h};
        chrome::fill(area, {0, 0, 0, 1});
        explored(area, s.page->explored);
        chrome::outline(area, 1, {0.8f, 0.8f, 0.84f, 1});
    }
    const float bw = 220 * k, bh = 44 * k, by = y + h - bh - 20 * k;
    std::optional<uint8_t> answer;
    const std::string_view on = s.to_hero ? "Back" : s.follows == 3 ? "Main menu" : "Continue";
    if (widgets::button(i18n::tr(on), true, {x + w / 2 + 10 * k, by, bw, bh}))
        answer = s.to_hero ? 0 : s.follows == 3 ? 2 : 1;
    if (widgets::button(i18n::tr("Watch the record"), true, {x + w / 2 - 10 * k - bw, by, bw, bh})) answer = 3;
    return answer;
}

}  // namespace ui::summary
