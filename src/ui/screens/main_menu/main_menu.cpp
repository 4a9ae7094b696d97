#include "ui/screens/main_menu/main_menu.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"
#include "services/remote_config/config.hpp"
#include "services/server_status/status.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/keys.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/dialogs/controls.hpp"
#include "ui/kit/base/display/display.hpp"
#include "core/i18n/lang.hpp"
#include "ui/screens/ads/promo.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/controls/menu_backdrop/menu_backdrop.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/screens/not_found/not_found.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/screens/holiday_start/holiday_start.hpp"
#include "ui/screens/holiday_windows/greeting.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/plain_new_game/plain_new_game.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/layers/weather/menu_snow.hpp"

namespace ui::main_menu {

namespace {

constexpr std::array<const char*, 5> CAPTIONS = {"New game", "Load", "Options", "Authors", "Exit"};
constexpr shell::Color IDLE_OUTLINE{0.8f, 0.8f, 0.84f, 1};
constexpr shell::Color GOLD{1.0f, 0.82f, 0.42f, 1};
constexpr shell::Color LINK{0.95f, 0.88f, 0.72f, 0.85f};
constexpr shell::Color LIGHT{0.92f, 0.92f, 0.92f, 1};

struct Frame {
    float w = 0, h = 0, k = 0, u = 0;
    MenuLayout phone;
    // The landscape phone's bottom reserve when no phone layout applies.
    float reserve = 0;
};

// The store is offered off a phone's screen where the build names it: among
// the corner links, and as a sixth tile where the title tiles its links.
bool store_tile(float w, float h) { return !not_found::phone_screen(w, h) && !not_found::links::store().empty(); }

Frame current() {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k();
    Frame f{float(sc.w), float(sc.h), k, canvas_offset(float(sc.w), float(sc.h), k), {}, 0};
    if (!drawable(f.w, f.h, f.k) || !(display::DP > 0)) return f;
    const display::Insets safe = display::safe_area();
    const size_t tiles = store_tile(f.w, f.h) ? 6 : 5;
    if (f.h > f.w)
        f.phone = portrait_menu(f.w, f.h, k, display::DP, safe.top, BLOCK_RESERVE.slot(), display::TEXT_SIZE, tiles);
    else if (SIDE_TILES.slot()) f.phone = sideways_menu(f.w, f.h, k, display::DP, f.u, safe.right, safe.top, tiles);
    else f.reserve = std::max(13 * display::DP - 11 * k, 0.0f);
    return f;
}

bool phone() { return display::DP > 0; }

float oval_scale(const Frame& f) { return f.k * (f.phone.active ? f.phone.scale : 1); }

// A picture larger than any texture we make, or than the driver takes, is
// treated as missing.
std::optional<chrome::Texture> picture(std::optional<chrome::Texture> t) {
    if (!t) return t;
    uint32_t limit = 4096;
    if (shell::Shell* s = shell::active(); s && s->gpu().max_texture_size() > 0)
        limit = std::min(limit, s->gpu().max_texture_size());
    if (t->w == 0 || t->h == 0 || t->w > limit || t->h > limit) return std::nullopt;
    return t;
}

bool screenshots() { return clock::SHOT.load() || clock::fixed::FIXED.load(); }

void castle(const Frame& f) {
    const auto t = picture(chrome::win("Castle"));
    if (!t) {
        if (shell::Shell* sh = shell::active()) sh->gpu().clear({60 / 255.0f, 30 / 255.0f, 12 / 255.0f, 1});
        else chrome::fill({0, 0, f.w, f.h}, {60 / 255.0f, 30 / 255.0f, 12 / 255.0f, 1});
        return;
    }
    const shell::Rect src = castle_source(MENU_FRAME.slot(), f.w, f.h, float(t->w), float(t->h));
    pan::unpanned([&] {
        // The enlarged copy when it is in, else the picture scaled by the GPU.
        if (menu_backdrop::show(src.x, src.y, src.w, src.h, 0, 0, f.w, f.h, {1, 1, 1, 1})) return;
        // The castle covers the screen: an opaque one needs no blending.
        const auto draw = [&] { chrome::tex_part(*t, {0, 0, f.w, f.h}, src, {1, 1, 1, 1}); };
        if (t->opaque) chrome::filtered_opaque(draw);
        else chrome::filtered(true, draw);
    });
}

// Where the flames behind the ovals burn.
shell::Rect plate_flames_rect(const Frame& f) {
    const float s = oval_scale(f) * 0.9375f;
    const shell::Rect o0 = oval_rect(0), o4 = oval_rect(4);
    const float c0x = o0.x + o0.w / 2, c0y = o0.y + o0.h / 2, c4y = o4.y + o4.h / 2;
    return {c0x - 200 * s, c0y - 97.5f * s, 400 * s, (c4y + 100 * s) - (c0y - 97.5f * s)};
}

// The logo's picture, and where its two flames burn over a flame atlas of
// fw x fh cells.
shell::Rect logo_rect(const Frame& f) {
    const float left = f.w / 2 - 420 * f.k + 25 * f.k, top = f.phone.active ? f.phone.logo_top : 50 * f.k + f.u;
    return {left, top, 840 * f.k, 120 * f.k};
}
std::array<shell::Rect, 2> logo_flames_rects(const Frame& f, float fw, float fh) {
    const shell::Rect l = logo_rect(f);
    const float e = 420 * f.k, g = e * fh / fw, hh = 1.52f * g;
    const float y = l.y + 12 * f.k + g + (120 * f.k - g) / 2 - hh;
    std::array<shell::Rect, 2> out;
    for (size_t col = 0; col < 2; ++col) out[col] = {l.x + 0.025f * e - 16 * f.k + float(col) * e, y, 0.95f * e, hh};
    return out;
}

// The title's still backdrop under the snow, baked once: the castle, and
// the castle under the snow's veil. A frame copies the veiled one over the
// screen and the plain one where flakes may fall, whose shader lays its own
// veil, instead of blending the veil over most of the screen every frame.
// With the help's dark panel a third copy has the panel laid in as well:
// the frame copies it where nothing else is drawn before the panel, and
// the veiled one, for the panel to be laid there in its turn, elsewhere.
struct StillKey {
    shell::TextureId picture = 0, copy = 0;
    std::array<float, 6> place{};
    bool phone = false;
    uint64_t generation = 0;
    std::optional<std::array<float, 4>> panel;
    bool operator==(const StillKey&) const = default;
};
struct StillBackdrop {
    uint64_t gpu = 0;
    std::optional<shell::RenderTarget> plain, veiled, darkened;
    std::optional<StillKey> key;
};
constinit local::Local<StillBackdrop> STILL{[] { return StillBackdrop(); }};

// The help's dark panel over the still backdrop: where it lies, and once
// the backdrop has it in, the parts of it still to lay.
struct Panel {
    std::optional<shell::Rect> rect;
    std::optional<std::vector<shell::Rect>> parts;
};

// What the title draws between its backdrop and the help's panel, each in a
// box it keeps within: the flames (their quads, a pixel more), the logo and
// the ovals with their shadows and glows, the foot line.
std::vector<shell::Rect> drawn_over_backdrop(const Frame& f) {
    const auto grown = [](shell::Rect r, float m) { return shell::Rect{r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m}; };
    const float m = 64 * f.k;
    const shell::Rect l = logo_rect(f);
    // The logo's picture, or its word centred with a shadow (as logo() has them).
    const float word = widgets::measure(i18n::tr("Quelmarch"), 64 * f.k).width;
    const shell::Rect logo =
        picture(chrome::win_ugs("Title_RUS")) ? grown(l, 1) : grown({f.w / 2 - word / 2, l.y, word, l.h}, 16 * f.k);
    std::vector<shell::Rect> out{grown(plate_flames_rect(f), 1), logo};
    if (const auto fl = picture(chrome::win_fx("TitleFlame_RUS", 2)))
        for (const shell::Rect& r : logo_flames_rects(f, float(fl->w) / 2, float(fl->h) / 9))
            out.push_back(grown(r, 1));
    out.push_back({0, f.h - m, f.w, m});
    for (size_t i = 0; i < 5; ++i) out.push_back(grown(oval_rect(i), m));
    return out;
}

// The panel's tiles of four pixels that flakes or `drawn` reach, in runs a
// row stacked where alike: whole pixels, for the veiled copy.
std::vector<shell::Rect> panel_tiles(shell::Rect panel, const std::vector<shell::Rect>& flakes,
                                     const std::vector<shell::Rect>& drawn, float w, float h) {
    constexpr int32_t T = 4;
    const int32_t tx0 = std::max(int32_t(std::floor(panel.x)) / T, 0),
                  ty0 = std::max(int32_t(std::floor(panel.y)) / T, 0);
    const int32_t tx1 = std::min(int32_t(std::ceil((panel.x + panel.w) / T)), int32_t(std::ceil(w / T)));
    const int32_t ty1 = std::min(int32_t(std::ceil((panel.y + panel.h) / T)), int32_t(std::ceil(h / T)));
    std::vector<shell::Rect> out;
    if (tx1 <= tx0 || ty1 <= ty0) return out;
    const int32_t gw = tx1 - tx0;
    std::vector<uint8_t> mark(size_t(gw) * size_t(ty1 - ty0));
    const auto put = [&](const shell::Rect& r) {
        const int32_t x0 = std::max(int32_t(std::floor(r.x / T)), tx0),
                      x1 = std::min(int32_t(std::ceil((r.x + r.w) / T)), tx1);
        const int32_t y0 = std::max(int32_t(std::floor(r.y / T)), ty0),
                      y1 = std::min(int32_t(std::ceil((r.y + r.h) / T)), ty1);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) mark[size_t(y - ty0) * size_t(gw) + size_t(x - tx0)] = 1;
    };
    for (const shell::Rect& r : flakes) put(r);
    for (const shell::Rect& r : drawn) put(r);
    std::vector<std::pair<int32_t, size_t>> above, here;
    for (int32_t y = ty0; y < ty1; ++y) {
        here.clear();
        const uint8_t* row = mark.data() + size_t(y - ty0) * size_t(gw);
        for (int32_t x = tx0; x < tx1;) {
            if (!row[x - tx0]) {
                ++x;
                continue;
            }
            int32_t end = x + 1;
            while (end < tx1 && row[end - tx0]) ++end;
            const float px0 = float(x * T), px1 = std::min(float(end * T), w);
            const float py0 = float(y * T), py1 = std::min(float(y * T + T), h);
            const int32_t key = x * 65536 + end;
            const auto same = std::find_if(above.begin(), above.end(), [&](const auto& o) { return o.first == key; });
            if (same != above.end()) {
                out[same->second].h = py1 - out[same->second].y;
                here.push_back(*same);
            } else {
                here.emplace_back(key, out.size());
                out.push_back({px0, py0, px1 - px0, py1 - py0});
            }
            x = end;
        }
        std::swap(above, here);
    }
    return out;
}

// Answers whether the veil is in what it drew. With a panel it may lay it
// in too, and then says where it is still to be laid.
bool still_backdrop(const Frame& f, bool phone, const std::vector<shell::Rect>* flakes, Panel* panel) {
    shell::Shell* sh = shell::active();
    const auto t = picture(chrome::win("Castle"));
    const shell::Size px = sh ? sh->screen_size() : shell::Size{};
    // Only a screen drawn pixel for pixel keeps its picture exact.
    if (!flakes || !sh || !t || !(sh->drawable_size() == px) || float(px.w) != f.w || float(px.h) != f.h ||
        px.w > sh->gpu().max_texture_size() || px.h > sh->gpu().max_texture_size()) {
        castle(f);
        return false;
    }
    const shell::Rect src = castle_source(MENU_FRAME.slot(), f.w, f.h, float(t->w), float(t->h));
    const std::optional<chrome::Texture> copy = menu_backdrop::shown(src.x, src.y, src.w, src.h, f.w, f.h);
    // A castle with see-through pixels would take the picture's own.
    if (!(copy ? copy->opaque : t->opaque)) {
        castle(f);
        return false;
    }
    shell::Gpu& gpu = sh->gpu();
    StillBackdrop& st = STILL.slot();
    const auto drop = [&](std::optional<shell::RenderTarget>& t) {
        if (t && st.gpu == gpu.instance()) gpu.delete_render_target(*t);
        t.reset();
    };
    if (st.gpu != gpu.instance() || !st.plain || !(st.plain->size == px)) {
        drop(st.plain), drop(st.veiled), drop(st.darkened);
        st = StillBackdrop{gpu.instance(), gpu.create_render_target(px.w, px.h, shell::Filter::Nearest),
                           gpu.create_render_target(px.w, px.h, shell::Filter::Nearest), std::nullopt, std::nullopt};
    }
    if (!st.plain->texture || !st.veiled->texture) {
        castle(f);
        return false;
    }
    const std::optional<shell::Rect> dark = panel ? panel->rect : std::nullopt;
    if (dark && !st.darkened) st.darkened = gpu.create_render_target(px.w, px.h, shell::Filter::Nearest);
    const bool fold = dark && st.darkened->texture;
    const StillKey k{t->id,
                     copy ? copy->id : 0,
                     {src.x, src.y, src.w, src.h, f.w, f.h},
                     phone,
                     chrome::INSTALL_GENERATION.slot(),
                     fold ? std::optional<std::array<float, 4>>({dark->x, dark->y, dark->w, dark->h}) : std::nullopt};
    if (st.key != k) {
        render_cache::fill(gpu, *st.plain, [&] { castle(f); });
        render_cache::fill(gpu, *st.veiled, [&] {
            castle(f);
            weather::draw_menu_veil(phone, f.w, f.h);
        });
        if (fold)
            render_cache::fill(gpu, *st.darkened, [&] {
                castle(f);
                weather::draw_menu_veil(phone, f.w, f.h);
                chrome::fill(*dark, not_found::PANEL_FILL);
            });
        st.key = k;
    }
    if (!fold) {
        render_cache::blit_screen(gpu, st.veiled->texture);
        render_cache::blit_parts(gpu, st.plain->texture, *flakes);
        return true;
    }
    const std::vector<shell::Rect> tiles = panel_tiles(*dark, *flakes, drawn_over_backdrop(f), f.w, f.h);
    render_cache::blit_screen(gpu, st.darkened->texture);
    render_cache::blit_parts(gpu, st.veiled->texture, tiles);
    render_cache::blit_parts(gpu, st.plain->texture, *flakes);
    // The panel still to lay on those tiles, cut to its own edges.
    std::vector<shell::Rect>& parts = panel->parts.emplace();
    for (const shell::Rect& r : tiles) {
        const float x0 = std::max(r.x, dark->x), x1 = std::min(r.x + r.w, dark->x + dark->w);
        const float y0 = std::max(r.y, dark->y), y1 = std::min(r.y + r.h, dark->y + dark->h);
        if (x1 > x0 && y1 > y0) parts.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return true;
}

// A flame atlas's lit texels a cell: alpha is the brightest channel, so a
// black texel adds nothing. The box takes the ring of texels the filter
// reads around the cell (the atlas wraps). Empty when the cell is dark.
struct LitBox {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct LitCells {
    std::string path;
    uint64_t generation = 0;
    std::map<std::array<float, 4>, LitBox> cells;
    std::optional<qm::gfx::Image> picture;
    bool read = false;
};
constinit local::Local<std::vector<LitCells>> LIT{[] { return std::vector<LitCells>(); }};

std::optional<LitBox> lit_box(const chrome::Texture& t, const std::string& path, shell::Rect cell) {
    auto& all = LIT.slot();
    const uint64_t generation = chrome::INSTALL_GENERATION.slot();
    auto it = std::find_if(all.begin(), all.end(), [&](const LitCells& c) { return c.path == path; });
    if (it == all.end()) it = all.insert(all.end(), LitCells{path, generation, {}, std::nullopt, false});
    if (it->generation != generation) *it = LitCells{path, generation, {}, std::nullopt, false};
    if (!it->read) it->picture = chrome::image(path), it->read = true;
    if (!it->picture || !it->picture->width || !it->picture->height) return std::nullopt;
    // Boxes in the texture's texels only when it holds the picture as it is.
    if (it->picture->width != t.w || it->picture->height != t.h) return std::nullopt;
    const std::array<float, 4> key{cell.x, cell.y, cell.w, cell.h};
    if (const auto hit = it->cells.find(key); hit != it->cells.end()) return hit->second;
    const qm::gfx::Image& img = *it->picture;
    const int32_t W = int32_t(img.width), H = int32_t(img.height);
    if (img.rgba.size() < size_t(W) * size_t(H) * 4) return std::nullopt;
    const int32_t cx0 = int32_t(std::floor(cell.x)) - 1, cx1 = int32_t(std::ceil(cell.x + cell.w)) + 1;
    const int32_t cy0 = int32_t(std::floor(cell.y)) - 1, cy1 = int32_t(std::ceil(cell.y + cell.h)) + 1;
    LitBox b{cx1, cy1, cx0, cy0};
    for (int32_t y = cy0; y < cy1; ++y)
        for (int32_t x = cx0; x < cx1; ++x) {
            const uint8_t* p = img.rgba.data() + (size_t((y % H + H) % H) * size_t(W) + size_t((x % W + W) % W)) * 4;
            if (!(p[0] | p[1] | p[2])) continue;
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x + 1),
            b.y1 = std::max(b.y1, y + 1);
        }
    it->cells[key] = b;
    return b;
}

// An additive flame cell drawn only over the screen pixels its lit texels
// reach: elsewhere it adds nothing, yet the renderer filters and blends it.
void lit_part(const chrome::Texture& t, const std::string& path, shell::Rect dest, shell::Rect source, shell::Color c) {
    const auto draw = [&] { chrome::tex_part(t, dest, source, c); };
    shell::Gpu* gpu = sharp::gpu();
    const auto axes = gpu && !sharp::CAPTURING.slot() && !sharp::retain::active() ? sharp::screen_axes(*gpu)
                                                                                  : std::nullopt;
    const std::optional<LitBox> box = axes && source.w > 0 && source.h > 0 ? lit_box(t, path, source) : std::nullopt;
    shell::Shell* sh = shell::active();
    if (!box || !sh) return draw();
    if (box->x1 <= box->x0 || box->y1 <= box->y0) return;
    // The filter reads a texel and a half around a sample; a pixel more for rounding.
    const double kx = dest.w / source.w, ky = dest.h / source.h;
    const double lx0 = dest.x + (box->x0 - 1.5 - source.x) * kx, lx1 = dest.x + (box->x1 + 1.5 - source.x) * kx;
    const double ly0 = dest.y + (box->y0 - 1.5 - source.y) * ky, ly1 = dest.y + (box->y1 + 1.5 - source.y) * ky;
    const auto span = [](double a, double b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    const auto [px0, px1] = span(axes->ax * lx0 + axes->bx, axes->ax * lx1 + axes->bx);
    const auto [py0, py1] = span(axes->ay * ly0 + axes->by, axes->ay * ly1 + axes->by);
    if (!std::isfinite(px0 + px1 + py0 + py1)) return draw();
    const std::optional<shell::IRect> before = gpu->scissor();
    const auto [X0, X1, Y0, Y1] = chrome::pixels_within(*gpu, sh->drawable_size(), px0, px1, py0, py1);
    if (X1 <= X0 || Y1 <= Y0) return;
    gpu->set_scissor(shell::IRect{X0, Y0, X1 - X0, Y1 - Y0});
    draw();
    gpu->set_scissor(before);
}

void plate_flames_layer(const Frame& f) {
    const auto t = picture(chrome::win_fx("MenuFlame", 2));
    if (!t) return;
    const shell::Rect dest = plate_flames_rect(f);
    const PlateFlames p = plate_flames(int64_t(clock::now() * 1000));
    const shell::Color tint{1.0f, 160 / 255.0f, 0.0f, 1};
    // Added at no strength a frame changes no pixel.
    chrome::additive_filtered(true, [&] {
        const std::string path = "Windows/MenuFlame.lit";
        if (p.alpha > 0) lit_part(*t, path, dest, plate_flame_source(p.frame), {tint.r, tint.g, tint.b, p.alpha});
        if (p.next_alpha > 0)
            lit_part(*t, path, dest, plate_flame_source(p.next), {tint.r, tint.g, tint.b, p.next_alpha});
    });
}

void logo(const Frame& f) {
    const shell::Rect at = logo_rect(f);
    const float left = at.x, top = at.y;
    if (const auto fl = picture(chrome::win_fx("TitleFlame_RUS", 2))) {
        const float fw = float(fl->w) / 2, fh = float(fl->h) / 9;
        const TitleFlames tf = title_flames(clock::now());
        const shell::Color c{1.0f, 0.55f, 0.2f, 1};
        const std::array<shell::Rect, 2> flames = logo_flames_rects(f, fw, fh);
        chrome::additive_filtered(true, [&] {
            for (int col = 0; col < 2; ++col) {
                const shell::Rect dest = flames[size_t(col)];
                const std::string path = "Windows/TitleFlame_RUS.lit";
                if (tf.alpha > 0)
                    lit_part(*fl, path, dest, {float(col) * fw, float(tf.frame) * fh, fw, fh},
                             {c.r, c.g, c.b, tf.alpha});
                if (tf.next_alpha > 0)
                    lit_part(*fl, path, dest, {float(col) * fw, float(tf.next) * fh, fw, fh},
                             {c.r, c.g, c.b, tf.next_alpha});
            }
        });
    }
    if (const auto t = picture(chrome::win_ugs("Title_RUS"))) {
        chrome::tex(*t, {left, top, 840 * f.k, 120 * f.k}, {1, 1, 1, 1});
    } else {
        widgets::shadow_centered(i18n::tr("Quelmarch"), {0.8f, 0.8f, 0.84f, 1}, f.w / 2, top + 0.7f * 120 * f.k,
                                 64 * f.k);
    }
}

void foot_lines(const Frame& f) {
    const auto v = game_texts::ui_text("SpecialTexts", "VerInfo");
    if (!v || v->empty()) return;
    const float y = f.phone.active ? f.phone.foot_y : f.h - 4 * f.k;
    if (!phone()) return widgets::shadow_text(*v, LIGHT, 5 * f.k, y, 11 * f.k);
    const float size = 13 * display::DP;
    const display::Insets safe = display::safe_area();
    const float c = corner_allowance(f.h, safe.more[0], y, size);
    qm_font::with_legacy_metrics(
        [&] { widgets::shadow_text(*v, LIGHT, std::max(5 * f.k, 4 * f.k + c + safe.left), y, size); });
}

// Answers whether oval i was clicked.
bool oval(size_t i, std::string_view caption, bool may_hover, std::optional<size_t> hovered, const Frame& f) {
    const float s = oval_scale(f);
    const shell::Rect r = oval_rect(i);
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const uint32_t state = widgets::button_state(r, may_hover && hovered == i);
    const bool hover = (state & 1) != 0;
    std::optional<size_t>& slot = HOVERED.slot();
    if (hover && slot != i) {
        slot = i;
        audio::cue(3);
    } else if (!hover && slot == i) {
        slot.reset();
    }
    if (const auto t = picture(chrome::win_ugs("mb2")); t && t->h > 120) {
        const float m = 0.9375f * s, pw = float(t->w), ph = float(t->h);
        const bool exit = i == 4;
        const shell::Rect src = exit ? shell::Rect{0, 120, pw, ph - 120} : shell::Rect{0, 0, pw, 120};
        const float x = exit ? cx - m * (pw / 2 - 16) : cx - m * (pw / 2);
        const float y = cy - 46 * m - (exit ? m * (ph / 2 - 120) : 0);
        const shell::Color c = hover ? shell::Color{196 / 255.0f, 196 / 255.0f, 196 / 255.0f, 0}
                                     : shell::Color{1, 1, 1, 1};
        chrome::menu_frame([&] { chrome::tex_part(*t, {x, y, m * src.w, m * src.h}, src, c); });
    } else {
        // The rows stand 92 apart: an outline as tall as the 112-high hit
        // box would touch its neighbours, so it keeps to the plate's own
        // height inside it.
        dialog::stroke_ellipse(cx, cy, 107 * s, 42 * s, 3, hover ? GOLD : IDLE_OUTLINE);
    }
    if (hover && holiday::on())
        chrome::multiply([&] {
            dialog::fill_ellipse(cx, cy, 0.42f * 214 * s, 0.42f * 112 * s, {0.55f, 0.55f, 0.55f, 1});
        });
    const shell::Color text = hover ? shell::Color{230 / 255.0f, 230 / 255.0f, 140 / 255.0f, 1}
                                    : shell::Color{150 / 255.0f, 170 / 255.0f, 220 / 255.0f, 1};
    // The install's own Russian captions: one row of the picture an oval.
    if (const auto rows = i18n::lang() == i18n::Lang::Russian ? picture(chrome::win("SMText_RUS")) : std::nullopt) {
        const float m = 0.9375f * s, r = 0.1875f * float(std::bit_ceil(uint32_t(rows->h)));
        chrome::additive_filtered(true, [&] {
            chrome::tex_part(*rows, {cx - 69 * m, cy - 11 * m, 138 * m, 25.875f * m},
                             {0, r * float(i), float(rows->w), r}, text);
        });
        text_probe::record(caption, cx - 69 * m, cy, 138 * m, 25.875f * m, 16.275f * s);
    } else {
        (void)widgets::engraved_centered(caption, text, {0.12f, 0.05f, 0.25f, 0.8f}, cx, cy, 16.275f * s, 130.2f * s,
                                         1.5f * s, std::max(0.6f * s, 1.0f));
    }
    if (state & (1u << 16)) {
        audio::cue(2);
        return true;
    }
    return false;
}

// The mod choice, none without installed mods.
std::optional<new_game::ModChoice> choice_of(const std::vector<new_game::InstalledMod>& mods,
                                             const std::optional<std::string>& mod, bool busy) {
    if (mods.empty()) return std::nullopt;
    return new_game::mod_choice(mods, mod, busy);
}

std::string mod_label(const std::optional<new_game::ModChoice>& choice, bool busy) {
    if (busy) return std::string(i18n::tr("Preparing the mod…"));
    if (!choice) return std::string(i18n::tr("Mods"));
    return choice->options[choice->current];
}

// The line of links along the bottom; answers 5, 6, 7, 8 or 9.
uint8_t corner_links(const Frame& f, const std::vector<new_game::InstalledMod>& mods,
                     const std::optional<std::string>& mod, bool busy) {
    const float size = 18 * f.k * std::max(display::TEXT_SIZE, 1.0f);
    const float y = f.h - 22 * f.k - f.reserve;
    constexpr std::array<std::pair<const char*, uint8_t>, 3> LINKS = {
        {{"Custom battle", CUSTOM_BATTLE}, {"Maps and mods", HUB}, {"Editor", STUDIO}}};
    uint8_t choice = NOTHING;
    float x = 16 * f.k;
    auto link = [&](std::string_view label, float lx, uint8_t code) {
        const float tw = widgets::measure(label, size).width;
        const uint32_t st = widgets::button_state({lx, y - size, tw, 1.3f * size}, !widgets::BLOCKED.slot());
        widgets::shadow_text(label, (st & (1u << 8)) ? GOLD : LINK, lx, y, size);
        if (st & (1u << 16)) {
            audio::cue(audio::CLICK);
            choice = code;
        }
        return tw;
    };
    for (const auto& [label, code] : LINKS) x += link(i18n::tr(label), x, code) + 28 * f.k;
    // The chat, and off a phone's screen the store, when the build names
    // them (a desktop may run with a density too).
    constexpr uint8_t CHAT = 100, STORE = 101;
    if (!not_found::links::chat().empty()) x += link(not_found::links::CHAT_NAME, x, CHAT) + 28 * f.k;
    if (store_tile(f.w, f.h)) x += link(not_found::links::STORE_NAME, x, STORE) + 28 * f.k;
    if (choice == CHAT || choice == STORE) {
        if (choice == CHAT) not_found::open_chat();
        else not_found::open_store();
        choice = NOTHING;
    }
    const auto mod_choice = choice_of(mods, mod, busy);
    const std::string label = mod_label(mod_choice, busy);
    const float mw = widgets::measure(label, size).width;
    const shell::Rect r{f.w - 16 * f.k - mw, y - size, mw, 1.3f * size};
    const uint32_t st = widgets::button_state(r, !widgets::BLOCKED.slot());
    widgets::shadow_text(label, (st & (1u << 8)) ? GOLD : LINK, r.x, y, size);
    const bool clicked = (st & (1u << 16)) != 0;
    if (clicked) audio::cue(audio::CLICK);
    if (mod_link_action(r, clicked, mods, mod_choice, f.k) == HUB_MODS) choice = HUB_MODS;
    return choice;
}

// A filled rectangle with round corners of radius r.
void rounded_fill(shell::Rect r, float radius, shell::Color c) {
    const float q = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    chrome::fill({r.x + q, r.y, r.w - 2 * q, r.h}, c);
    chrome::fill({r.x, r.y + q, q, r.h - 2 * q}, c);
    chrome::fill({r.x + r.w - q, r.y + q, q, r.h - 2 * q}, c);
    if (q <= 0) return;
    for (const float cx : {r.x + q, r.x + r.w - q})
        for (const float cy : {r.y + q, r.y + r.h - q}) widgets::circle(cx, cy, q, c);
}

// The phone tiles along the bottom (upright) or beside the ovals (sideways);
// answers like the corner links.
uint8_t chip_links(const Frame& f, const std::vector<new_game::InstalledMod>& mods,
                   const std::optional<std::string>& mod, bool busy) {
    const float d = display::DP > 0 ? display::DP : 1;
    const bool up = f.h > f.w;
    const auto mod_choice = choice_of(mods, mod, busy);
    // The chat tile (3) stays empty when the build names no chat; the store's
    // tile stands before the mods' where the layout has six.
    constexpr uint8_t CHAT = 100, STORE = 101;
    const bool chat = !not_found::links::chat().empty();
    struct Chip {
        std::string label;
        uint8_t code;
        const char* icon;
    };
    std::vector<Chip> chips = {{std::string(i18n::tr("Custom battle")), CUSTOM_BATTLE, "button-icon-6"},
                               {std::string(i18n::tr("Maps and mods")), HUB, "button-icon-8"},
                               {std::string(i18n::tr("Editor")), STUDIO, nullptr},
                               {chat ? std::string(not_found::links::CHAT_NAME) : std::string(),
                                chat ? CHAT : uint8_t(NOTHING), nullptr}};
    if (f.phone.tiles > 5) chips.push_back({std::string(not_found::links::STORE_NAME), STORE, nullptr});
    chips.push_back({mod_label(mod_choice, busy), HUB_MODS, nullptr});
    float size = 14 * d * std::max(display::TEXT_SIZE, 1.0f);
    // Upright, one long label shrinks every chip's text.
    if (up)
        for (size_t i = 0; i < chips.size(); ++i) {
            const float room = f.phone.chips[i].w - 8 * d;
            const std::string_view label = chips[i].code == HUB_MODS ? i18n::tr("Mods")
                                                                     : std::string_view(chips[i].label);
            const float lw = widgets::measure(label, size).width;
            if (lw > room && lw > 0) size *= room / lw;
        }
    const auto marble = chrome::win("Win-marble");
    uint8_t choice = NOTHING;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (chips[i].code == NOTHING) continue;
        const shell::Rect r = f.phone.chips[i];
        const uint32_t st = widgets::button_state(r, !widgets::BLOCKED.slot());
        const bool lit = (st & 0x101u) != 0;
        if (marble) chrome::tile(*marble, r, {0.8f, 0.8f, 0.8f, 1}, f.k);
        else rounded_fill(r, 10 * f.k, {0.08f, 0.05f, 0.03f, 1});
        chrome::outline(r, 2, lit ? GOLD : IDLE_OUTLINE);
        const shell::Color ink = lit ? GOLD : shell::Color{0.95f, 0.88f, 0.72f, 1};
        qm_font::with_legacy_metrics([&] {
            const float room = r.w - 8 * d;
            const auto lines = up && widgets::measure(chips[i].label, size).width <= room
                                   ? std::vector<std::string>{chips[i].label}
                                   : widgets::wrap_words(chips[i].label, size, room);
            const float n = float(lines.size());
            const auto icon = chips[i].icon ? picture(chrome::win_fx(chips[i].icon, 2)) : std::nullopt;
            if (icon) {
                const float ih = (n < 2 ? 28 : 22) * d, iw = ih * float(icon->w) / float(icon->h);
                sharp::draw(icon->id, r.x + (r.w - iw) / 2, r.y + (n < 2 ? 7 : 4) * d, {1, 1, 1, 1},
                            sharp::DrawParams::sized(iw, ih));
            }
            for (size_t j = 0; j < lines.size(); ++j) {
                const float y = icon ? r.y + r.h - (n < 2 ? 9 : 6) * d - 1.2f * size * (n - 1 - float(j))
                                     : 1.2f * size * float(j) + 0.85f * size +
                                           (r.y + r.h / 2 - ((n - 1) * 1.2f * size + size) / 2);
                widgets::shadow_centered(lines[j], ink, r.x + r.w / 2, y, size);
            }
        });
        if (st & (1u << 16)) audio::cue(audio::CLICK);
        if (chips[i].code == HUB_MODS) {
            if (mod_link_action(r, (st & (1u << 16)) != 0, mods, mod_choice, f.k) == HUB_MODS) choice = HUB_MODS;
        } else if ((st & (1u << 16)) && chips[i].code == CHAT) {
            not_found::open_chat();
        } else if ((st & (1u << 16)) && chips[i].code == STORE) {
            not_found::open_store();
        } else if (st & (1u << 16)) {
            choice = chips[i].code;
        }
    }
    return choice;
}

// The spinner and label while the holiday's files or the catalog load. Over
// the install help's panel it stands in the panel's heading row, right of
// the heading, clear of the panel's buttons; where the row has no room it
// is left out.
void loader(const Frame& f, const std::optional<shell::Rect>& help) {
    const auto label = holiday_start::loader_label();
    if (!label) return;
    const float L = 18 * f.k * std::max(display::TEXT_SIZE, 1.0f);
    const display::Insets safe = display::safe_area();
    const float c = phone() ? 13 * display::DP : 14 * f.k;
    float x0 = 16 * f.k, y = f.h - 22 * f.k - 1.3f * L - 8 * f.k;
    if (help) {
        const float r = 0.42f * c, wide = 2 * r + 0.6f * c + widgets::measure(i18n::tr(*label), c).width;
        const float heading = widgets::measure(i18n::tr("Quelmarch not found."), 20 * f.k).width;
        x0 = help->x + help->w - 10 * f.k - wide;
        y = help->y + 10 * f.k + 20 * f.k * 0.8f;  // the heading's baseline
        if (x0 < 16 * f.k + heading + 12 * f.k) return;
    } else if (f.phone.active) {
        x0 = 16 * f.k + safe.left;
        y = c + 16 * f.k + safe.top;
    } else if (phone()) {
        y = f.h - 22 * f.k - f.reserve - 1.3f * L - 0.6f * c;
        x0 = std::max(5 * f.k, 4 * f.k + corner_allowance(f.h, safe.more[0], y, c) + safe.left);
    }
    const float r = 0.42f * c;
    for (int j = 0; j < 8; ++j) {
        const float a = float(j) * 3.14159265f / 4;
        widgets::circle(x0 + r + r * std::cos(a), y - 0.35f * c + r * std::sin(a), 0.1f * c,
                        {0.92f, 0.92f, 0.92f, loader_dot_alpha(j, clock::now())});
    }
    qm_font::legacy_metrics_if(phone(),
                               [&] { widgets::shadow_text(i18n::tr(*label), LIGHT, x0 + 2 * r + 0.6f * c, y, c); });
}

constexpr shell::Color CAPTION{1.0f, 0.93f, 0.75f, 1};

// Whether the promo is hovered or pressed; a click opens its link and is
// reported, with the consent's leave, as a link click from its place.
bool promo_pointer(shell::Rect r, const std::string& url, const std::string& name, std::string_view place) {
    const uint32_t st = widgets::button_state(r, !widgets::BLOCKED.slot());
    if (st & (1u << 16)) {
        audio::cue(audio::CLICK);
        (void)mobile::open_url(url);
        if (telemetry::Hub* hub = telemetry::hub())
            if (auto counted = hub->link_out(name, place, telemetry::now_secs() / 86400); !counted)
                diag::log("link-out: not counted: " + counted.error().debug());
    }
    return (st & 0x101u) != 0;
}

void promo_picture(const ads::Promo& p, shell::Rect r, bool lit, float w) {
    chrome::tex(p.picture, r, {1, 1, 1, 1});
    if (lit) chrome::outline({r.x + w, r.y + w, r.w - 2 * w, r.h - 2 * w}, 2 * w, GOLD);
    else chrome::outline({r.x + w / 2, r.y + w / 2, r.w - w, r.h - w}, w, {0.08f, 0.05f, 0.03f, 1});
}

// The caption wrapped at the first of the sizes that gives at most `most` lines (else the last size).
std::pair<std::vector<std::string>, float> caption_lines(const std::string& cap, float width,
                                                         std::initializer_list<float> sizes, size_t most) {
    std::vector<std::string> lines;
    float size = 0;
    for (const float s : sizes) {
        size = s;
        lines = cap.empty() ? std::vector<std::string>() : widgets::wrap_words(cap, s, width);
        if (lines.size() <= most) break;
    }
    return {lines, size};
}

// The promotional panel with its bottom at b, where the layout leaves room.
void thorny_promo(const Frame& f, float b) {
    const std::shared_ptr<const ads::Promo> p = ads::promo();
    if (!p || p->picture.w == 0 || p->picture.h == 0) return;
    const bool ru = i18n::lang() == i18n::Lang::Russian;
    const std::string& cap = (ru ? p->caption_ru : p->caption_en).empty() ? (ru ? p->caption_en : p->caption_ru)
                                                                          : (ru ? p->caption_ru : p->caption_en);
    const float k = f.k, d = display::DP, aspect = float(p->picture.h) / float(p->picture.w);
    // Clear of the installed-update line under it, except sideways.
    if (update_view::installed_line() && (d <= 0 || f.w <= f.h))
        b = std::min(b, (f.phone.active ? f.phone.foot_y - 48 * k : f.h - 44 * k) - 22 * k);
    const display::Insets safe = display::safe_area();
    std::array<shell::Rect, 5> ovals{};
    for (size_t i = 0; i < 5; ++i) ovals[i] = oval_rect(i);
    float ovals_left = ovals[0].x, ovals_right = 0;
    for (const shell::Rect& o : ovals)
        ovals_left = std::min(ovals_left, o.x), ovals_right = std::max(ovals_right, o.x + o.w);
    const auto draw_lines = [&](const std::vector<std::string>& lines, bool lit, float size, auto&& place) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto [x, y] = place(i, widgets::measure(lines[i], size).width);
            widgets::shadow_text(lines[i], lit ? GOLD : CAPTION, x, y, size);
        }
    };
    if (d <= 0) {
        const float w = 231 * k, h = w * aspect, right = f.w - 16 * k, top = b - h;
        const float size = 16 * k, lh = 20 * k;
        const float room = right - std::max(oval_edge(ovals, top - 3 * lh - 8 * k, b) + 12 * k, 16 * k);
        std::vector<std::string> lines;
        if (!cap.empty())
            lines = widgets::measure(cap, size).width <= room ? std::vector<std::string>{cap}
                                                              : widgets::wrap_words(cap, size, room);
        float widest = w;
        for (const std::string& l : lines) widest = std::max(widest, widgets::measure(l, size).width);
        const float n = float(lines.size());
        const float first = top - 6 * k - lh * (n - 1);
        const shell::Rect sensitive{right - widest, lines.empty() ? top : first - size, widest,
                                    b - (lines.empty() ? top : first - size)};
        const bool lit = promo_pointer(sensitive, p->url, p->name, "game-desktop");
        draw_lines(lines, lit, size, [&](size_t i, float lw) { return std::pair{right - lw, first + lh * float(i)}; });
        promo_picture(*p, {right - w, top, w, h}, lit, k);
        return;
    }
    // A phone's panels, upright, beside the ovals or sideways, measure and
    // draw without the source game's native metrics.
    qm_font::with_legacy_metrics([&] {
        if (f.w <= f.h) {
            const float x0 = 16 * k + safe.left, x1 = f.w - safe.right - 16 * k, row = x1 - x0;
            const float w = std::min(150 * d, 0.45f * row), h = w * aspect;
            if (oval_edge(ovals, b - std::max(h, 60 * d), b) == 0) {
                const float tx = x0 + w + 10 * d;
                const auto [lines, size] = caption_lines(cap, x1 - tx, {16 * d, 15 * d, 14 * d}, 3);
                const float lh = 1.25f * size, n = float(lines.size()), m = std::max(lh * n, h), top = b - m;
                const bool lit = promo_pointer({x0, top, row, m}, p->url, p->name, "game-phone-upright");
                draw_lines(lines, lit, size, [&, size = size](size_t i, float) {
                    return std::pair{tx, 0.85f * size + top + (m - n * lh) / 2 + lh * float(i)};
                });
                promo_picture(*p, {x0, top + (m - h) / 2, w, h}, lit, k);
                return;
            }
            // Beside the ovals, or nowhere when too narrow.
            const float bx = 12 * d + ovals_right, width = f.w - safe.right - 12 * d - bx;
            if (width < 60 * d) return;
            const auto [lines, size] = caption_lines(cap, width, {16 * d, 15 * d, 14 * d}, 4);
            const float lh = 1.25f * size, ph = width * aspect, top = b - (6 * k + lh * float(lines.size()) + ph);
            const bool lit = promo_pointer({bx, top, width, b - top}, p->url, p->name, "game-phone-upright");
            draw_lines(lines, lit, size, [&, size = size](size_t i, float) {
                return std::pair{bx, top + 0.85f * size + lh * float(i)};
            });
            promo_picture(*p, {bx, b - ph, width, ph}, lit, k);
            return;
        }
        const float left = SIDE_TILES.slot() ? 16 * k + safe.left : 16 * k + ovals_right;
        const float right = SIDE_TILES.slot() ? ovals_left : f.w - safe.right;
        const float width = std::min(160 * d, right - 16 * k - left);
        if (width <= 0) return;
        const auto [lines, size] = caption_lines(cap, width, {16 * d, 15 * d}, 4);
        const float lh = 1.25f * size, ph = width * aspect;
        const float block = lh * float(lines.size()) + 8 * k + ph, top = (f.h - block) / 2;
        const bool lit = promo_pointer({left, top, width, block}, p->url, p->name, "game-phone-sideways");
        draw_lines(lines, lit, size, [&, size = size](size_t i, float) {
            return std::pair{left, top + 0.85f * size + lh * float(i)};
        });
        promo_picture(*p, {left, top + block - ph, width, ph}, lit, k);
    });
}

// The cloud client's state byte, 0 while it is not ready.
uint32_t cloud_state() {
    if (const auto front = cloud_store::front()) return uint32_t(front->snapshot().status);
    return 0;
}

void server_mark(const Frame& f) {
    std::optional<uint8_t> status = server_status::forced();
    if (!status) {
        if (screenshots()) return;
        status = server_status::mark(remote_config::telemetry_allowed(), cloud_store::has_account(), cloud_state());
    }
    const auto m = server_mark_of(*status);
    if (!m) return;
    const display::Insets safe = display::safe_area();
    const float c = phone() ? 13 * display::DP : 14 * f.k;
    const std::string_view text = i18n::tr(m->text);
    qm_font::legacy_metrics_if(phone(), [&] {
        const float tw = widgets::measure(text, c).width;
        const float x = f.w - safe.right - 16 * f.k - tw, y = 16 * f.k + safe.top + c;
        widgets::circle(x - 0.9f * c, y - 0.35f * c, 0.3f * c, m->dot);
        widgets::shadow_text(text, LIGHT, x, y, c);
    });
}

// An Escape the input layer made up (a back gesture) quits only when the
// window also had the key pressed; with input held any press quits.
bool escape_quits() {
    if (!widgets::esc_pressed()) return false;
    if (frame_input::HELD.slot()) return true;
    if (!frame_input::synthetic_key(uint16_t(shell::Key::Escape)).pressed) return true;
    const shell::Shell* sh = shell::active();
    return sh && sh->input().key_pressed(shell::Key::Escape);
}

}  // namespace

MenuLayout upright_menu() { return current().phone; }

uint8_t mod_link_action(shell::Rect link, bool clicked, const std::vector<new_game::InstalledMod>& mods,
                        const std::optional<new_game::ModChoice>& choice, float k) {
    const new_game::ModChoice c = choice ? *choice : new_game::mod_choice({}, std::nullopt, false);
    const int64_t n = int64_t(c.options.size());
    const uint64_t id = widgets::field_id(MOD_LIST);
    std::optional<int64_t> picked;
    widgets::PICKED.with_borrow_mut([&](std::optional<std::pair<uint64_t, int64_t>>& p) {
        if (p && p->first == id) picked = std::exchange(p, std::nullopt)->second;
    });
    uint8_t result = NOTHING;
    if (picked && *picked == n) {
        result = HUB_MODS;
    } else if (picked && *picked >= 0 && *picked < n && size_t(*picked) != c.current && !c.switching &&
               size_t(*picked) <= mods.size()) {
        new_game::set_mod_request(
            {*picked == 0 ? std::nullopt : std::optional<std::string>(mods[size_t(*picked) - 1].id)});
        // Another mod has other maps: the scenario choice starts afresh.
        new_game::PICK.slot().reset();
        plain_new_game::SCENARIO_PICKED.slot() = 0;
    }
    if (clicked || snapshot::open_mod_list()) {
        widgets::Items items;
        for (int64_t i = 0; i < n; ++i) items.emplace_back(i, c.options[size_t(i)]);
        items.emplace_back(n, std::string(i18n::tr("Get mods…")));
        widgets::open_list_id(id, link, int64_t(c.current), items, k);
    }
    return result;
}

shell::Rect oval_rect(size_t i) {
    if (i > 4) diag::panic("oval index " + std::to_string(i) + " past the five ovals");
    const Frame f = current();
    if (f.phone.active) return f.phone.ovals[i];
    return desktop_oval(i, f.w, f.k, f.u);
}

namespace {

void backdrop(bool title, Panel* panel) {
    // The backdrop always scales from the screen, never from a window's scale.
    struct NoWindowScale {
        float saved = std::exchange(display::WINDOW_K, 0.0f);
        ~NoWindowScale() { display::WINDOW_K = saved; }
    } no_window_scale;
    const Frame f = current();
    if (!drawable(f.w, f.h, f.k)) return;
    using frame_probe::Stage;
    frame_probe::time(Stage::menu_background, [&] {
        if (!(title && holiday::ON.slot() && holiday::MOD_RUNNING.slot() && holiday::SNOWFALL.slot())) return castle(f);
        const bool phone = holiday::CHEAP.slot();
        bool under = false;
        weather::draw_menu_snow(
            phone, f.w, f.h, clock::now(),
            [] {
                if (shell::Shell* s = shell::active()) render_cache::back_to_2d(s->gpu());
            },
            [&](const std::vector<shell::Rect>* flakes) {
                under = true;
                return still_backdrop(f, phone, flakes, panel);
            });
        // No snow could be drawn: the castle alone.
        if (!under) castle(f);
    });
    if (title) frame_probe::time(Stage::menu_flames, [&] { plate_flames_layer(f); });
    frame_probe::time(Stage::menu_logo, [&] { logo(f); });
    frame_probe::time(Stage::menu_widgets, [&] { foot_lines(f); });
}

}  // namespace

void draw_backdrop(bool title) { backdrop(title, nullptr); }

uint8_t frame(bool, bool content_missing, const std::vector<new_game::InstalledMod>& mods,
              const std::optional<std::string>& mod, bool busy) {
    // The install help takes the top of an upright phone's screen.
    BLOCK_RESERVE.slot() = content_missing ? not_found::upright_reserve(chrome::k()) : 0;
    const shell::Size sc = widgets::screen_size();
    // Only the title itself tiles its links beside the ovals on a landscape phone.
    struct SideTiles {
        ~SideTiles() { SIDE_TILES.slot() = false; }
    } side_tiles;
    SIDE_TILES.slot() = sc.w > sc.h && display::DP > 0 && !content_missing;
    const Frame f = current();
    if (!drawable(f.w, f.h, f.k)) return NOTHING;
    Panel panel{not_found::menu_panel(content_missing), std::nullopt};
    backdrop(true, &panel);
    uint8_t choice = NOTHING;
    const bool greeting = holiday_windows::GREETING.slot();
    std::optional<size_t> hovered;
    if (!greeting && !widgets::BLOCKED.slot()) {
        std::array<shell::Rect, 5> ovals{};
        for (size_t i = 0; i < 5; ++i) ovals[i] = oval_rect(i);
        const mapped::Point p = frame_input::pointer();
        hovered = hovered_oval(ovals, {p.x, p.y});
    }
    using frame_probe::Stage;
    frame_probe::time(Stage::menu_buttons, [&] {
        for (size_t i = 0; i < 5; ++i)
            if (oval(i, i18n::tr(CAPTIONS[i]), hovered.has_value(), hovered, f) && choice == NOTHING)
                choice = uint8_t(i);
    });
    // The title's lines, links and marks.
    frame_probe::Scoped widgets_timed(Stage::menu_widgets);
    // The help first: the demo's line under the menu stays readable over it.
    not_found::menu_not_found(content_missing, panel.parts ? &*panel.parts : nullptr);
    if (content_missing) {
        const float size = f.phone.active ? 13 * display::DP : 15 * f.k;
        const float y = oval_rect(4).y + oval_rect(4).h + 18 * f.k;
        // Upright, the line needs the room between the ovals and the version
        // above the chips; without it the help block above says enough.
        const float room = f.phone.active ? f.phone.foot_y - 24 * f.k - 13 * display::DP - 2 * f.k : f.h;
        if (y + 0.3f * size <= room)
            widgets::shadow_centered(i18n::tr("No Quelmarch install found: the built-in demo plays."), LINK, f.w / 2, y,
                                     size);
    }
    const uint8_t link = f.phone.active ? chip_links(f, mods, mod, busy) : corner_links(f, mods, mod, busy);
    if (link != NOTHING) choice = link;
    const float vy = f.phone.active ? f.phone.foot_y - 24 * f.k : f.h - 48 * f.k - f.reserve;
    const float vsize = phone() ? 13 * display::DP : 12 * f.k;
    const std::string version = version_label();
    qm_font::legacy_metrics_if(phone(), [&] {
        widgets::shadow_text(version, {0.95f, 0.88f, 0.72f, phone() ? 0.9f : 0.6f},
                             f.w - 16 * f.k - widgets::measure(version, vsize).width, vy, vsize);
    });
    loader(f, panel.rect);
    server_mark(f);
    update_view::title_line();
    widgets_timed.stop();
    frame_probe::time(Stage::ad_capsule, [&] { thorny_promo(f, vy - vsize - 6 * f.k); });
    if (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && escape_quits()) choice = QUIT;
    if (greeting) {
        holiday_windows::frame();
        choice = NOTHING;
    }
    return choice;
}

}  // namespace ui::main_menu
