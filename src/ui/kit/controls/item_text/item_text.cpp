#include "ui/kit/controls/item_text/item_text.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "formats/qm/text/markup.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/source_text.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/widgets/markup_row.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::item_text {

namespace {

using shell::Color;
using qm_font::Face;

constexpr Color NAME{1, 1, 1, 1}, GREY{155.0f / 255, 155.0f / 255, 155.0f / 255, 1},
    PALE{230.0f / 255, 230.0f / 255, 130.0f / 255, 1}, EFFECTS{235.0f / 255, 165.0f / 255, 75.0f / 255, 1};

float pt(Face f) { return qm_font::point_size(f); }

uint8_t use_value(const qm::data::ArtefactDef& def) {
    return def.magic ? uint8_t(qm::data::MagicKind::Value(*def.magic)) : uint8_t(3);
}

void add_wrapped(std::vector<Line>& out, std::string_view text, float width, float size, Face face, Color color) {
    const auto measure = [](char32_t c, float s) { return widgets::glyph_width(c, s); };
    qm_font::with_face(face, [&] {
        for (auto& row : qm::text::markup::wrap(text, width, size, measure))
            out.push_back({std::move(row.text), row.last, color, size, uint8_t(face)});
    });
}

float phone_scale(float s) {
    if (!(display::DP > 0)) return s;
    const shell::Size sc = widgets::screen_size();
    const float w = (float(sc.w) - 12) / 480;
    const float m = std::min({display::DP, w, (float(sc.h) - chrome::bar_height() - 4) / 211});
    return std::max(std::min(unit_sheet::snap(std::max(s, m)), w), s);
}

float factor_of(bool tooltip) {
    if (tooltip) return display::TEXT_SIZE > 1.001f ? 1.2f : 1.0f;
    return display::TEXT_SIZE;
}

}  // namespace

std::optional<std::string_view> restriction_key(uint8_t kind, uint8_t v) {
    if (kind == 2) {
        static constexpr std::string_view BY[4] = {"OnlyForLifeMages", "OnlyForElementalMages", "OnlyForDeathMages",
                                                   "OnlyForMages"};
        return v <= 3 ? BY[v] : "OnlyForMages";
    }
    if (v == 2) return "NotForUse";
    if (v == 3) {
        if (kind == 1) return "OnlyForBowmans";
        if (kind == 0 || kind == 5) return "OnlyForWarriors";
        return std::nullopt;
    }
    return "OnlyForMages";
}

std::vector<Line> lines_at(const rules::playthrough::Game* game, uint32_t item, bool tooltip, float width, float scale,
                           float text_factor, float size_factor) {
    float s = phone_scale(scale);
    const float f = factor_of(tooltip);
    if (f != 1) s = unit_sheet::snap(s * f);
    const float e = s * text_factor * size_factor;
    const float name_size = e * pt(Face::Label) / 0.72f, body = e * pt(Face::Regular) / 0.72f;
    const qm::data::ArtefactDef* def = game ? game->content->try_item(item) : nullptr;
    std::vector<Line> out;
    add_wrapped(out, def ? def->name : "?", width, name_size, Face::Label, NAME);
    if (!def) return out;
    const rules::items::Lookup lookup = [](std::string_view key) { return spell_badges::label(key); };
    if (!def->descript.empty()) {
        if (auto key = restriction_key(uint8_t(qm::data::ArtefactType::Value(def->type)), use_value(*def)))
            add_wrapped(out, spell_badges::label(*key), width, body, Face::Regular, GREY);
        out.push_back({"", true, PALE, body, uint8_t(Face::Regular)});
        add_wrapped(out, def->descript, width, body, Face::Regular, PALE);
    }
    std::string effects = rules::items::effect_text(*def, lookup);
    while (!effects.empty() && effects.back() == ' ') effects.pop_back();
    if (!effects.empty()) add_wrapped(out, effects, width, body, Face::Regular, EFFECTS);
    if (def->bonus)
        add_wrapped(out, rules::items::bonus_line(unit_sheet::bonus_title(*def->bonus), lookup), width, body,
                    Face::Regular, NAME);
    return out;
}

float lines_height(const std::vector<Line>& lines) {
    float total = 0;
    for (const Line& l : lines) total += std::round(1.15f * l.size);
    return total;
}

std::pair<float, float> tooltip_size(const rules::playthrough::Game* game, uint32_t item, float scale) {
    const shell::Size sc = widgets::screen_size();
    return qm_font::legacy_metrics_if(display::DP > 0, [&] {
        const float w = std::min(272 * scale * (display::TEXT_SIZE > 1.001f ? 1.2f : 1.0f), float(sc.w) - 12);
        const auto lines = lines_at(game, item, true, w - 32 * scale, scale, 1, 1);
        return std::pair{w, std::min(32 * scale + lines_height(lines), float(sc.h) - 8)};
    });
}

void draw(const rules::playthrough::Game* game, const assets::Assets& assets, uint32_t item, shell::Rect r, int kind,
          float scale) {
    qm_font::legacy_metrics_if(display::DP > 0, [&] {
        if (kind == 1) {
            chrome::text_box_no_corners(r);
        } else {
            chrome::surface_alpha(r, 3, 1.0f);
            chrome::text_box_sides(r);
            chrome::text_box_frame(r);
        }
        const float p = (display::DP > 0 ? 12 * display::DP : 0) / scale;
        const float L = kind == 3 ? p + 80 : 16, P = L + 16;
        const float size_factor = kind == 3 ? 1.25f : 1.0f;
        const float reserved = kind == 0 ? 63 : 0;
        std::vector<Line> lines;
        // Desktops shrink the layout's scale, phones the text factor; both stop at 60 %.
        float u = scale, text_factor = 1;
        const auto lay = [&] { lines = lines_at(game, item, kind == 2, r.w - P * u, u, text_factor, size_factor); };
        lay();
        const auto fits = [&] { return lines_height(lines) <= r.h - reserved * u - (kind == 2 ? 32 * u : 0); };
        while (!fits()) {
            if (display::DP > 0) {
                if (!(text_factor * scale > 0.6f * scale)) break;
                text_factor *= 0.9f;
            } else {
                if (!(u > 0.6f * scale)) break;
                u *= 0.9f;
            }
            lay();
        }
        const float total = lines_height(lines);
        const bool known = game && game->content->try_item(item);
        float t = 16 * u;
        if (kind == 0) {
            if (known) assets.draw_item(item, r.x + std::floor((r.w - 55 * u) / 2), r.y + 8 * u, 55 * u);
            t = 63 * u + std::floor((r.h - total - 63 * u) / 2);
        } else if (kind == 1) {
            t = std::max(std::floor((r.h - total) / 2), 4 * u);
        } else if (kind == 3) {
            if (known) assets.draw_item(item, r.x + p * u, r.y + std::floor((r.h - 72 * u) / 2), 72 * u);
            t = std::max(std::floor((r.h - total) / 2), 0.0f);
        }
        float top = r.y + t;
        for (const Line& l : lines) {
            const widgets::MarkupRow row{l.text, false, l.last};
            const auto piece = [&](std::string_view text, float x, float y) {
                widgets::text_exact(text, l.color, x, y, l.size);
            };
            const auto one = [&] {
                widgets::draw_markup_row_in_face(row, piece, r.x + L * u, top + 0.85f * l.size, r.w - P * u, l.size);
            };
            if (qm_font::MODE.slot() == qm_font::FontMode::Original) qm_font::with_face(Face(l.face), one);
            else one();
            top += std::round(1.15f * l.size);
        }
        return 0;
    });
}

}  // namespace ui::item_text
