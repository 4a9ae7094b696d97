#include "ui/kit/photo/photo.hpp"

#include <algorithm>
#include <cstdio>

#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/gfx/png.hpp"
#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/chrome/surfaces.hpp"
#include "ui/kit/chrome/windows.hpp"
#include "ui/kit/widgets/state.hpp"
#include "ui/kit/widgets/text.hpp"

namespace ui::photo {

namespace {

const char* const LABELS[3] = {"Shot", "Hide the strip", "Exit photo mode"};

bool inside(const shell::Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

}  // namespace

Layout layout(bool phone, float width, float height, float dp, float k, float safe_top) {
    // The strip lies along the bottom, where the game bar was; the top inset does not reach it.
    (void)safe_top;
    // Phones get finger-sized buttons: 44 dp high.
    const float u = phone && dp > 0 ? std::max(dp, k) : k;
    const float bh = (phone ? 44.0f : 34.0f) * u, bw = (phone ? 150.0f : 170.0f) * u, gap = 10 * u;
    const float sh = bh + 2 * gap;
    Layout l;
    l.strip = {0, std::max(height - sh, 0.0f), std::max(width, 0.0f), sh};
    const float total = 3 * bw + 2 * gap;
    float x = (width - total) / 2;
    for (auto& b : l.buttons) {
        b = {x, l.strip.y + gap, bw, bh};
        x += bw + gap;
    }
    return l;
}

ButtonStates states(const Layout& l) {
    ButtonStates s;
    const input::Point p = widgets::pointer();
    const bool click = widgets::clicked();
    for (size_t i = 0; i < 3; ++i) {
        s.hovered[i] = inside(l.buttons[i], p.x, p.y);
        s.clicked[i] = click && s.hovered[i];
    }
    return s;
}

void draw_strip(const Layout& l, const ButtonStates& s, bool phone, float dp) {
    chrome::fill(l.strip, {0.04f, 0.05f, 0.04f, 0.72f});
    const float size = (phone && dp > 0 ? 18 * dp : 17 * l.buttons[0].h / 34);
    for (size_t i = 0; i < 3; ++i) {
        const shell::Rect& b = l.buttons[i];
        chrome::fill(b, s.hovered[i] ? shell::Color{0.30f, 0.34f, 0.26f, 0.95f} : shell::Color{0.16f, 0.18f, 0.14f, 0.9f});
        chrome::silver_frame(b, 1.5f);
        widgets::text_centered(i18n::tr(LABELS[i]), {0.95f, 0.92f, 0.8f, 1}, b.x + b.w / 2, b.y + b.h / 2 + 0.36f * size,
                               size);
    }
}

base::Result<std::filesystem::path, std::string> save_shot_in(const std::filesystem::path& folder,
                                                             const shell::Image& image) {
    auto png = qm::gfx::encode_png(image.w, image.h, image.rgba);
    if (!png) return base::err(png.error());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return base::err(ec.message());
    // The first free number: shots never overwrite one another.
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "photo-%04d.png", n);
        const std::filesystem::path path = folder / name;
        if (std::filesystem::exists(path, ec)) continue;
        if (auto w = platform::replace_file(path, png.value()); !w) return base::err(w.error().text);
        return path;
    }
    return base::err(std::string("the photos folder is full"));
}

base::Result<std::filesystem::path, std::string> save_shot(const shell::Image& image) {
    const auto app = platform::app_dir();
    if (!app) return base::err(std::string("there is no folder for the program's files"));
    return save_shot_in(*app / "Photos", image);
}

Mode snapshot_start(bool detached, float centre_x, float centre_y, float pitch, float yaw, float zoom) {
    Mode m;
    m.on = true;
    m.detached = detached;
    m.centre_x = centre_x, m.centre_y = centre_y;
    m.pitch = pitch, m.yaw = yaw, m.zoom = zoom;
    return m;
}

}  // namespace ui::photo
