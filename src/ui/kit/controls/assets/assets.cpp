#include "ui/kit/controls/assets/assets.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/diag/log.hpp"
#include "core/platform/env.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/gfx/image.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/units/stats.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/controls/assets/announce.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::assets {

namespace fs = std::filesystem;
using shell::Color;
using shell::Rect;

namespace {

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color BLACK{0, 0, 0, 1};

Color rgb(float r, float g, float b, float a = 1) { return {r / 255, g / 255, b / 255, a}; }

// The upper-case form of one code point, for the scripts unit names use.
char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

// The letter in black at a native font size, its left edge and baseline given
// by the measured width and height.
void letter(const std::string& text, float size, float cx, float baseline_mid, Color colour) {
    if (text.empty()) return;
    const float n = qm_font::native_size(qm_font::FACE.slot(), size);
    const widgets::Measured m = widgets::measure(text, n);
    widgets::text_exact(text, colour, cx - m.width / 2, baseline_mid + m.height / 2, n);
}

void circle_outline(float cx, float cy, float r, float thickness, Color color) {
    constexpr int N = 32;
    for (int i = 0; i < N; ++i) {
        const float a0 = float(2 * M_PI * i / N), a1 = float(2 * M_PI * (i + 1) / N);
        widgets::line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1),
                      thickness, color);
    }
}

void sharp_picture(const chrome::Texture& t, Rect r, Color tint = WHITE) {
    sharp::draw(t.id, r.x, r.y, tint, sharp::DrawParams::sized(r.w, r.h));
}

void plain_picture(const chrome::Texture& t, Rect r, Color tint = WHITE) {
    if (shell::Gpu* g = sharp::gpu()) sharp::plain_draw(*g);
    chrome::tex(t, r, tint);
}

float font_size_for(float s) { return std::min(std::trunc(s / 2), 65535.0f); }

std::optional<std::string> extra_key(const qm::data::Extra& extra) {
    if (auto it = extra.find("Key"); it != extra.end()) return it->second;
    return std::nullopt;
}

// A picture frame of a sheet as a texture (linear), none past 65,535 a side.
std::optional<chrome::Texture> frame_texture(qm::gfx::Image picture) {
    if (picture.width >= 65536 || picture.height >= 65536) return std::nullopt;
    return chrome::make_texture(picture);
}

}  // namespace

std::optional<uint32_t> Assets::qm_id(const rules::content::Content& content, uint32_t unit) {
    const qm::data::UnitDef* def = content.try_unit(unit);
    if (!def || def->extra.empty()) return unit;
    const auto key = extra_key(def->extra);
    if (!key) return unit;
    static const std::array<std::pair<const char*, uint32_t>, 10> IDS = {{{"knight", 1},
                                                                          {"archmage", 2},
                                                                          {"ranger", 3},
                                                                          {"spearman", 6},
                                                                          {"swordsman", 12},
                                                                          {"archer", 21},
                                                                          {"healer", 26},
                                                                          {"bandit", 62},
                                                                          {"bandit_archer", 80},
                                                                          {"bandit_chief", 89}}};
    for (const auto& [name, id] : IDS)
        if (*key == name) return id;
    return std::nullopt;
}

Token token(const rules::content::Content& content, uint32_t unit) {
    const qm::data::UnitDef* def = content.try_unit(unit);
    Token t{rgb(185, 170, 150), ""};
    if (!def) return t;
    const rules::units::Stats s = rules::units::Stats::of_level(content, unit, 1);
    if (s.is_mage()) t.color = rgb(150, 120, 220);
    else if (s.is_shooter()) t.color = rgb(110, 180, 120);
    if (!def->name.empty()) {
        size_t i = 0;
        ::text::append_utf8(t.letter, upper(::text::next_utf8(def->name, i)));
    }
    return t;
}

std::optional<chrome::Texture> Assets::art_portrait(uint32_t unit) const {
    if (!art || !content) return std::nullopt;
    const auto id = qm_id(*content, unit);
    return id ? art->unit_portrait(*id) : std::nullopt;
}

// The drawn portrait starts with its opaque bands.
bool Assets::portrait_opaque(uint32_t unit) const {
    const auto t = art_portrait(unit);
    return !t || t->opaque;
}

void Assets::draw_portrait(uint32_t unit, bool side, Rect r, float alpha) const {
    const auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
    const chrome::Texture* own = nullptr;
    if (own_pictures())
        if (auto it = unit_pictures.find(unit); it != unit_pictures.end()) own = &it->second;
    if (const auto t = art_portrait(unit)) {
        sharp_picture(*t, r, faded(WHITE));
        return;
    }
    const auto bands = [&] {
        for (int i = 0; i < 8; ++i) {
            const float t = float(i) / 7;
            const Color c = side ? rgb(120 + 90 * t, 60 + 100 * t, 50 + 70 * t)
                                 : rgb(70 + 100 * t, 110 + 80 * t, 170 + 45 * t);
            chrome::fill({r.x, r.y + r.h * float(i) * 0.125f, r.w, 0.125f * r.h + 0.5f}, faded(c));
        }
    };
    // Opaque bands need no blending: the same pixels at less cost.
    if (alpha >= 1) sharp::opaque_sprites(bands);
    else bands();
    if (own) {
        plain_picture(*own, {r.x + 0.1f * r.w, r.y + 0.1f * r.h, 0.8f * r.w, 0.8f * r.h}, faded(WHITE));
        return;
    }
    const Token tk = content ? token(*content, unit) : Token{rgb(185, 170, 150), ""};
    const float cx = r.x + r.w / 2, u = std::min(r.w, r.h);
    const float top = r.y + r.h / 2 + 0.12f * u, bottom = r.y + r.h;
    const shell::Vec2 tl{cx - 0.2f * u, top}, tr{cx + 0.2f * u, top}, bl{cx - 0.42f * u, bottom},
        br{cx + 0.42f * u, bottom};
    widgets::triangle(tl, tr, br, faded(tk.color));
    widgets::triangle(tl, br, bl, faded(tk.color));
    const float hy = r.y + r.h / 2 - 0.06f * u, hr = 0.22f * u;
    widgets::circle(cx, hy, hr, faded(tk.color));
    circle_outline(cx, hy, hr, 2, faded({0, 0, 0, 0.5f}));
    letter(tk.letter, std::round(0.3f * u), cx, hy, faded(BLACK));
}

void Assets::draw_portrait_locked(uint32_t unit, bool side, Rect r) const {
    if (art && content)
        if (const auto id = qm_id(*content, unit)) {
            const auto t = art->picture({qm_art::ArtKey::PortraitLocked, *id}, [&]() -> std::optional<chrome::Texture> {
                const auto frame = art->unit_picture_frame(*id);
                const qm_art::PictureList list = art->portraits();
                if (!frame || *frame >= list->size()) return std::nullopt;
                qm::gfx::Image p = (*list)[*frame];
                for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
                game_look::lock_portrait(p);
                return frame_texture(std::move(p));
            });
            if (t) {
                sharp_picture(*t, r);
                return;
            }
        }
    draw_portrait(unit, side, r);
    chrome::fill(r, {0.2f, 0.1f, 0.0f, 0.6f});
}

std::optional<chrome::Texture> Assets::figure(uint32_t unit) const {
    if (!art || !content) return std::nullopt;
    const auto id = qm_id(*content, unit);
    if (!id) return std::nullopt;
    return art->picture({qm_art::ArtKey::Figure, *id}, [&]() -> std::optional<chrome::Texture> {
        const auto frame = art->unit_picture_frame(*id);
        const qm_art::PictureList list = art->figures();
        if (!frame || *frame >= list->size()) return std::nullopt;
        return frame_texture((*list)[*frame]);
    });
}

void Assets::draw_item(uint32_t item, float x, float y, float s) const {
    if (own_pictures())
        if (auto it = item_pictures.find(item); it != item_pictures.end()) {
            plain_picture(it->second, {x, y, s, s});
            return;
        }
    const qm::data::ArtefactDef* def = content ? content->try_item(item) : nullptr;
    const bool own_item = def && !def->extra.empty() && extra_key(def->extra);
    if (!own_item && art)
        if (const auto t = art->item_icon(item)) {
            sharp_picture(*t, {x, y, s, s});
            return;
        }
    using T = qm::data::ArtefactType;
    const T kind = def ? def->type : T(T::Item);
    // An id the content lacks (an event may take one away) is no known item.
    const char* mark = content && !def ? "?" : "$";
    Color c = rgb(200, 200, 170);
    switch (kind) {
        case T::BlowWeapon: mark = "W", c = rgb(190, 190, 200); break;
        case T::ShotWeapon: mark = "B", c = rgb(150, 190, 120); break;
        case T::Staff: mark = "T", c = rgb(160, 120, 220); break;
        case T::Armor: mark = "A", c = rgb(140, 140, 150); break;
        case T::Helm: mark = "H", c = rgb(160, 130, 90); break;
        case T::Shield: mark = "S", c = rgb(150, 100, 60); break;
        case T::Ring: mark = "R", c = rgb(230, 200, 80); break;
        case T::Amulet: mark = "M", c = rgb(90, 200, 190); break;
        case T::Potion:
            mark = "P";
            c = def && rules::items::heal_amount(*def) >= 1 ? rgb(220, 70, 70) : rgb(200, 120, 230);
            break;
        case T::Item: break;
    }
    const float g = 0.12f * s;
    const Rect sq{x + g, y + g, s - 2 * g, s - 2 * g};
    chrome::fill(sq, c);
    chrome::outline(sq, 2, BLACK);
    const float n = qm_font::native_size(qm_font::FACE.slot(), font_size_for(s));
    const widgets::Measured m = widgets::measure(mark, n);
    widgets::text_exact(mark, BLACK, x + (s - m.width) / 2, y + (s + m.height) / 2, n);
}

void Assets::draw_unit(uint32_t unit, bool side, float cx, float cy, float s, float alpha) const {
    const auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
    const Color side_colour = side ? rgb(220, 60, 50) : rgb(70, 130, 230);
    const Color shadow{side_colour.r, side_colour.g, side_colour.b, 0.5f * alpha};
    const Rect box{cx - s / 2, cy - s / 2, s, s};
    if (own_pictures())
        if (auto it = unit_pictures.find(unit); it != unit_pictures.end()) {
            widgets::circle(cx, cy + 0.38f * s, 0.4f * s, shadow);
            plain_picture(it->second, box, faded(WHITE));
            return;
        }
    if (art && content)
        if (const auto id = qm_id(*content, unit))
            if (const auto t = art->unit_portrait(*id)) {
                widgets::circle(cx, cy + 0.38f * s, 0.4f * s, shadow);
                sharp_picture(*t, box, faded(WHITE));
                return;
            }
    const Token tk = content ? token(*content, unit) : Token{rgb(185, 170, 150), ""};
    widgets::circle(cx, cy, 0.38f * s + 3, faded(side_colour));
    widgets::circle(cx, cy, 0.38f * s, faded(tk.color));
    if (tk.letter.empty()) return;
    const float n = qm_font::native_size(qm_font::FACE.slot(), font_size_for(s));
    const widgets::Measured m = widgets::measure(tk.letter, n);
    widgets::text_exact(tk.letter, faded(BLACK), cx - m.width / 2, cy + m.height / 2, n);
}

bool usable_key(std::string_view key) {
    if (key.empty() || key == "." || key == "..") return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
}

std::optional<chrome::Texture> load_png(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    auto fail = [&](const std::string& why) -> std::optional<chrome::Texture> {
        diag::log("could not load " + path.string() + ": " + why);
        return std::nullopt;
    };
    auto bytes = platform::read_file(path);
    if (!bytes) return fail(bytes.error().text);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes->data(), bytes->size())) return fail(img.message);
    img.format = PNG_FORMAT_RGBA;
    shell::Gpu* gpu = sharp::gpu();
    const uint32_t most = gpu ? gpu->max_texture_size() : 0;
    if (img.width == 0 || img.height == 0 || img.width > most || img.height > most) {
        png_image_free(&img);
        return fail(std::to_string(img.width) + "x" + std::to_string(img.height) +
                    " does not fit a texture of at most " + std::to_string(most) + " pixels a side");
    }
    qm::gfx::Image picture = qm::gfx::blank(img.width, img.height);
    if (!png_image_finish_read(&img, nullptr, picture.rgba.data(), 0, nullptr)) return fail(img.message);
    const shell::TextureId id =
        gpu->create_texture(picture.width, picture.height, picture.rgba, shell::Filter::Nearest);
    return chrome::Texture{id, picture.width, picture.height};
}

Assets Assets::load_with(std::shared_ptr<qm_art::QmArt> art, std::shared_ptr<const rules::content::Content> content) {
    Assets a;
    a.art = std::move(art);
    a.content = std::move(content);
    a.pictures_for = a.content ? a.content->lineage : 0;
    if (const auto folder = platform::env_text("MORVEK_ASSETS"); folder && !folder->empty() && a.content) {
        const fs::path dir = fs::weakly_canonical(fs::path(*folder));
        // Keys come from packages: only plain names, read inside the folder.
        auto picture = [&](const std::string& key) -> std::optional<chrome::Texture> {
            if (!usable_key(key)) return std::nullopt;
            const fs::path p = (dir / (key + ".png")).lexically_normal();
            if (p.parent_path() != dir) return std::nullopt;
            return load_png(p);
        };
        for (const qm::data::UnitDef& u : a.content->units)
            if (auto t = picture(a.content->unit_key(u.global_index))) a.unit_pictures[u.global_index] = *t;
        for (const qm::data::ArtefactDef& i : a.content->items)
            if (auto t = picture(a.content->item_key(i.global_index))) a.item_pictures[i.global_index] = *t;
    }
    if (a.art) announce_install(*a.art);
    return a;
}

}  // namespace ui::assets
