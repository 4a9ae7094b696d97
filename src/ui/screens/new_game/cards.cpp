#include "ui/screens/new_game/cards.hpp"

#include <algorithm>

#include "formats/qm/gfx/lit.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/layers/terrain/plain_colours.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::new_game {

namespace {

uint32_t device_limit() {
    if (shell::Shell* s = shell::active()) return std::max<uint32_t>(s->gpu().max_texture_size(), 1);
    return 65535;
}

std::optional<chrome::Texture> upload(std::span<const uint8_t> rgba, uint32_t w, uint32_t h) {
    shell::Shell* s = shell::active();
    if (!s) return std::nullopt;
    const shell::TextureId id = s->gpu().create_texture(w, h, rgba, shell::Filter::Linear);
    if (!id) return std::nullopt;
    return chrome::Texture{id, w, h};
}

void drop(PictureSlot& slot) {
    if (slot.texture)
        if (shell::Shell* s = shell::active()) textures::delete_texture(s->gpu(), slot.texture->id);
    slot = PictureSlot();
}

}  // namespace

std::array<uint8_t, 3> preview_color(uint8_t code) { return terrain::plain_colour(code); }

std::optional<std::vector<uint8_t>> preview_rgba(std::span<const uint8_t> codes, uint32_t w, uint32_t h) {
    if (w < 1 || h < 1 || w > 65535 || h > 65535 || codes.size() != size_t(w) * h) return std::nullopt;
    std::vector<uint8_t> out(codes.size() * 4);
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto c = preview_color(codes[i]);
        out[i * 4] = c[0], out[i * 4 + 1] = c[1], out[i * 4 + 2] = c[2], out[i * 4 + 3] = 255;
    }
    return out;
}

bool picture_fits(uint32_t w, uint32_t h, size_t bytes, uint32_t limit) {
    const uint32_t most = std::min<uint32_t>(65535, limit);
    return w >= 1 && h >= 1 && w <= most && h <= most && bytes == size_t(w) * h * 4;
}

std::string shown_title(const ScenarioEntry& e, bool campaign) {
    const std::string_view c = search::unicode::trim(e.campaign());
    if (campaign && !c.empty()) return std::string(c);
    if (!search::unicode::trim(e.title).empty()) return e.title;
    return e.map_name;
}

std::string cleaned_title(std::string_view title) {
    std::string out;
    for (char c : title)
        if (c != '@' && c != '^' && c != '|' && c != '*') out += c;
    return out;
}

std::vector<std::string> wrap_lines(std::string_view text, float width, float size) {
    auto measure = [](const std::string& s, void* ctx) { return widgets::measure(s, *static_cast<float*>(ctx)).width; };
    return widgets::greedy_lines(widgets::words_of(text), width, measure, &size);
}

float desc_wheel(const std::vector<float>& tops, float offset, float delta) {
    if (delta > 0) {
        float best = 0;
        for (float t : tops)
            if (t < offset - 0.01f) best = std::max(best, t);
        return best;
    }
    if (delta < 0) {
        std::optional<float> best;
        for (float t : tops)
            if (t > offset + 0.01f && (!best || t < *best)) best = t;
        return best.value_or(offset);
    }
    return offset;
}

float desc_max(const std::vector<float>& heights, float room) {
    float total = 0;
    for (float h : heights) total += h;
    float lead = 0;
    for (float h : heights) {
        if (total - lead <= room) return lead;
        lead += h;
    }
    return lead;
}

std::optional<chrome::Texture> picture_of(const ScenarioEntry& e) {
    PictureSlot& slot = PICTURE.slot();
    if (slot.made && slot.path == e.path) return slot.texture;
    drop(slot);
    slot.path = e.path;
    slot.made = true;
    if (e.scenario && e.scenario->picture) {
        auto img = qm::gfx::decode_lit(*e.scenario->picture);
        if (img && picture_fits(img->width, img->height, img->rgba.size(), device_limit()))
            slot.texture =
                upload(std::span<const uint8_t>(img->rgba.data(), img->rgba.size()), img->width, img->height);
    }
    return slot.texture;
}

std::optional<chrome::Texture> preview_of(const ScenarioEntry& e) {
    PictureSlot& slot = PREVIEW_PICTURE.slot();
    if (slot.made && slot.path == e.path) return slot.texture;
    drop(slot);
    slot.path = e.path;
    slot.made = true;
    if (e.scenario) {
        const auto& h = e.scenario->header;
        const uint32_t limit = device_limit();
        if (h.width <= limit && h.height <= limit)
            if (auto rgba = preview_rgba(e.scenario->terrain, h.width, h.height))
                slot.texture = upload(*rgba, h.width, h.height);
    }
    return slot.texture;
}

void open_choice(shell::Rect r, std::string_view id, size_t current, const std::vector<std::string>& options, float s) {
    widgets::Items items;
    for (size_t i = 0; i < options.size(); ++i) items.push_back({int64_t(i), options[i]});
    widgets::open_list_id(widgets::field_id(id), r, int64_t(current), items, s);
}

float card_view(const ScenarioEntry& e, bool campaign, shell::Rect card, float unit) {
    const float dp = display::DP > 0 ? display::DP : unit;
    const std::string title = cleaned_title(shown_title(e, campaign));
    const float head = hub_view::hero({card.x + 6 * unit, card.y + 6 * unit, card.w - 12 * unit, card.h}, picture_of(e),
                                      title, 0.45f * card.w, unit, dp);
    float y = card.y + 6 * unit + head + 16 * unit;
    const std::string& text = SCENE_TEXT.slot() ? *SCENE_TEXT.slot() : e.description;
    const shell::Color body = qm_font::FACE.slot() == qm_font::Face::Regular ||
                                      qm_font::FACE.slot() == qm_font::Face::Bold
                                  ? shell::Color{235 / 255.f, 165 / 255.f, 75 / 255.f, 1}
                                  : shell::Color{1, 175 / 255.f, 85 / 255.f, 1};
    qm_font::with_face(qm_font::Face::Bold, [&] {
        for (const auto& line : hub_view::wrap_long(text, card.w - 12 * unit, 16 * dp)) {
            y += 22 * dp;
            widgets::text_centered(line, body, card.x + card.w / 2, y, 16 * dp);
        }
    });
    return y - card.y + 10 * unit;
}

std::pair<bool, size_t> view_choice_at(shell::Rect r, std::string_view id, size_t current,
                                       const std::vector<std::string>& options, float s) {
    const uint64_t fid = widgets::field_id(id);
    bool open = false;
    widgets::POPUP.with_borrow([&](const std::optional<widgets::Popup>& p) { open = p && p->id == fid; });
    const uint32_t state = widgets::button_state(r, true);
    widgets::marble_frame(r, true, (state & widgets::HOVERED) || open, false);
    const std::string_view label = current < options.size() ? std::string_view(options[current]) : "";
    const float size = 15 * s;
    widgets::text_fit(label, {1.0f, 0.98f, 0.94f, 1}, r.x + 8 * s, r.y + r.h / 2 + 0.36f * size, r.w - 30 * s, size);
    const float cx = r.x + r.w - 14 * s, cy = r.y + r.h / 2;
    widgets::triangle({cx - 4 * s, cy - 2.4f * s}, {cx + 4 * s, cy - 2.4f * s}, {cx, cy + 3.2f * s},
                      {0.85f, 0.85f, 0.8f, 1});
    if (state & widgets::CLICKED) {
        audio::cue(0);
        open_choice(r, id, current, options, s);
    }
    std::optional<int64_t> picked;
    widgets::PICKED.with_borrow_mut([&](std::optional<std::pair<uint64_t, int64_t>>& p) {
        if (p && p->first == fid) picked = p->second, p.reset();
    });
    if (picked && *picked >= 0) return {size_t(*picked) != current, size_t(*picked)};
    return {false, current};
}

}  // namespace ui::new_game
