#include "ui/kit/draw/chrome/art.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/source.hpp"
#include "ui/kit/draw/chrome/builders.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/transform.hpp"

namespace ui::chrome {

const std::array<std::string_view, 116> WINDOW_ART = {
    "Windows/Win-paper.lit",
    "Windows/Win-marble.lit",
    "Windows/Win-red.lit",
    "Windows/Win2a.lit",
    "Windows/Castle.lit",
    "Windows/TitleFlame_RUS.lit",
    "Windows/MenuFlame.lit",
    "Windows/S_Exit_RUS.lit",
    "Windows/Title_RUS.ugs",
    "Windows/SMText_RUS.lit",
    "Windows/Cursor-Normal.lit",
    "Windows/Cursor-Denied.lit",
    "Windows/Selection-0.lit",
    "Windows/Selection-1.lit",
    "Windows/SanSerif.lit",
    "Windows/SanSerif_Shadow.lit",
    "Windows/SanSerif_Bold.lit",
    "Windows/SanSerif_Bold_Shadow.lit",
    "Windows/Benguiat.lit",
    "Windows/Benguiat_Shadow.lit",
    "Windows/SteelLine.lit",
    "Windows/Corner-Left.lit",
    "Windows/Corner-Right.lit",
    "Windows/DownCorner.lit",
    "Windows/Corner_Frame-LU.lit",
    "Windows/Corner_Frame-RU.lit",
    "Windows/Corner_Frame-LD.lit",
    "Windows/Corner_Frame-RD.lit",
    "Windows/Big_Frame_1a.lit",
    "Windows/Big_Frame_2a.lit",
    "Windows/VSTexture.lit",
    "Windows/VSlider.lit",
    "Windows/VArrowUp.lit",
    "Windows/VArrowDown.lit",
    "Windows/LSign-Delete.lit",
    "Windows/LSign-Load.lit",
    "Windows/CloseButtonGreen-Up.lit",
    "Windows/CloseButtonRed-Up.lit",
    "Windows/load-button-1.lit",
    "Windows/load-button-2.lit",
    "Windows/Btn1Up.lit",
    "Windows/Btn1Down.lit",
    "Windows/Btn2Up.lit",
    "Windows/Btn2Down.lit",
    "Windows/Btn3Up.lit",
    "Windows/Btn3Down.lit",
    "Windows/MLBtn1Up.lit",
    "Windows/MLBtn2Up.lit",
    "Windows/MLBtn2Down.lit",
    "Windows/MRBtn1Up.lit",
    "Windows/MRBtn2Up.lit",
    "Windows/GP-ButtonLeft.lit",
    "Windows/GP-Button-Alpha.lit",
    "Windows/GP-ButtonCenter.lit",
    "Windows/GP-ButtonCenter-Alpha.lit",
    "Windows/GP-ButtonRight.lit",
    "Windows/button-icon-1.lit",
    "Windows/button-icon-2.lit",
    "Windows/button-icon-3.lit",
    "Windows/button-icon-4.lit",
    "Windows/button-icon-5.lit",
    "Windows/button-icon-6.lit",
    "Windows/button-icon-7.lit",
    "Windows/button-icon-8.lit",
    "Windows/Res-Magic.lit",
    "Windows/Res-Money.lit",
    "Windows/Res-Income.lit",
    "Windows/Res-Payment.lit",
    "Windows/res0.lit",
    "Windows/res1.lit",
    "Windows/Shadow-Empty.lit",
    "Windows/Shadow-Unit.lit",
    "Windows/wb1.lit",
    "Windows/wb2.lit",
    "Windows/wb3.lit",
    "Windows/Swords.ugs",
    "Windows/Way_Arrows.ugs",
    "Windows/Clock.ugs",
    "Windows/mb2.ugs",
    "Windows/Bonus4.lit",
    "Windows/Bonus5.lit",
    "Windows/Bonus7.lit",
    "Windows/Bonus12.lit",
    "Windows/Bonus-2Row.lit",
    "Windows/Bonus-InCastle.lit",
    "Windows/HeroBonus1.lit",
    "Windows/sign-curse.lit",
    "Windows/army-1.lit",
    "Windows/army-3.lit",
    "Windows/army-5.lit",
    "Windows/army-alpha.lit",
    "Windows/exp.lit",
    "Windows/exp-hole.lit",
    "Battle/--PAR.ugs",
    "Battle/--KUSKI.ugs",
    "Battle/--KUSKIBIG.ugs",
    "Objects/Persones.ugs",
    "Windows/UnitFrame.lit",
    "Windows/Inventory.lit",
    "Windows/UpgradeTree.lit",
    "Objects/Icons.ugs",
    "Objects/Items.ugs",
    "Windows/S_Save.lit",
    "Windows/HintFrame.lit",
    "Windows/TB-1_RUS.lit",
    "Windows/TB-2_RUS.lit",
    "Windows/TB-3_RUS.lit",
    "Windows/TB-4_RUS.lit",
    "Windows/TB-5_RUS.lit",
    "Windows/TB-6_RUS.lit",
    "Windows/TBd1_RUS.lit",
    "Windows/TBd2_RUS.lit",
    "Windows/TBd3_RUS.lit",
    "Windows/TBd4_RUS.lit",
    "Windows/TBd5_RUS.lit",
    "Windows/TBd6_RUS.lit",
};

namespace {

// Looks the key's slot up; builds it on a miss with `make` outside the
// borrow, then stores the outcome.
std::optional<Texture> cached(const std::string& key, int effect,
                              const std::function<std::optional<Texture>(const std::filesystem::path&)>& make) {
    if (effect < 0 || effect >= EFFECTS) return std::nullopt;
    auto root = CHROME.with_borrow([&](const std::optional<Chrome>& c) -> std::optional<std::filesystem::path> {
        if (!c) return std::nullopt;
        return c->root;
    });
    if (!root) return std::nullopt;
    auto hit = CHROME.with_borrow([&](const std::optional<Chrome>& c) -> std::optional<std::optional<Texture>> {
        auto it = c->art.find(key);
        if (it == c->art.end()) return std::nullopt;
        const ArtSlot& s = it->second[size_t(effect)];
        if (s.state == ArtSlot::Loaded) return std::optional<Texture>(s.texture);
        if (s.state == ArtSlot::Missing) return std::optional<Texture>();
        return std::nullopt;
    });
    if (hit) return *hit;
    std::optional<Texture> made = make(*root);
    CHROME.with_borrow_mut([&](std::optional<Chrome>& c) {
        if (!c) return;
        ArtSlot& s = c->art[key][size_t(effect)];
        s.state = made ? ArtSlot::Loaded : ArtSlot::Missing;
        s.texture = made.value_or(Texture{});
    });
    return made;
}

}  // namespace

std::optional<Texture> art(std::string_view path, int effect) {
    const std::string key(path);
    return cached(key, effect, [&](const std::filesystem::path& root) {
        return frame_probe::time(frame_probe::Stage::screen_textures, [&]() -> std::optional<Texture> {
            auto picture = first_picture(root, key, key, true);
            if (!picture) return std::nullopt;
            if (effect != 0) transform(*picture, effect);
            return make_texture(*picture);
        });
    });
}

std::optional<Texture> win(std::string_view name) { return win_fx(name, 0); }
std::optional<Texture> win_fx(std::string_view name, int effect) {
    return art("Windows/" + std::string(name) + ".lit", effect);
}
std::optional<Texture> win_ugs(std::string_view name) { return art("Windows/" + std::string(name) + ".ugs", 0); }

std::string scaled_suffix(std::array<int32_t, 3> f, std::array<int32_t, 3> o) {
    auto list = [](std::array<int32_t, 3> v) {
        return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + "]";
    };
    return list(f) + list(o);
}

std::optional<Texture> win_adjusted(std::string_view name, std::string_view tag,
                                    const std::function<void(qm::gfx::Image&)>& adjust) {
    const std::string path = "Windows/" + std::string(name) + ".lit";
    return cached(path + "#" + std::string(tag), 0, [&](const std::filesystem::path& root) -> std::optional<Texture> {
        auto picture = first_picture(root, path, "Graphics/" + path, true);
        if (!picture) return std::nullopt;
        adjust(*picture);
        return make_texture(*picture);
    });
}

std::optional<Texture> win_scaled(std::string_view name, std::array<int32_t, 3> f, std::array<int32_t, 3> o) {
    return win_adjusted(name, scaled_suffix(f, o), [&](qm::gfx::Image& img) {
        const size_t n = std::min<size_t>(img.rgba.size() / 4, size_t(img.width) * img.height);
        uint8_t* p = img.rgba.data();
        for (size_t i = 0; i < n; ++i, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp<int64_t>(o[c] + int64_t(f[c]) * p[c] / 1024, 0, 255));
    });
}

std::optional<Texture> spell_icon(std::string_view picture, std::array<int32_t, 3> k) {
    const std::string path = "Spells/" + std::string(picture) + ".lit";
    const std::string key = path + "#" + std::to_string(k[0]) + "," + std::to_string(k[1]) + "," + std::to_string(k[2]);
    return cached(key, 0, [&](const std::filesystem::path& root) -> std::optional<Texture> {
        auto img = first_picture(root, path, path, true);
        if (!img) return std::nullopt;
        minus(*img, k[0], k[1], k[2]);
        transform(*img, 2);
        return make_texture(*img);
    });
}

size_t effect_frame(size_t n, float phase) {
    if (n == 0) return 0;
    const float p = std::clamp(std::isnan(phase) ? 0.0f : phase, 0.0f, 0.999f);
    return std::min(size_t(std::floor(p * float(n))), n - 1);
}

bool effect(std::string_view path, shell::Color colour, float x, float y, float width, float phase) {
    const auto hit = effect_frames(path);
    if (!hit) return false;
    const Texture& t = (*hit)[effect_frame(hit->size(), phase)];
    const float h = width * float(t.h) / float(std::max(t.w, 1u));
    tex(t, {x - width / 2, y - h / 2, width, h}, colour);
    return true;
}

std::optional<qm::gfx::Image> win_masked(std::string_view name) {
    auto root = CHROME.with_borrow([](const std::optional<Chrome>& c) -> std::optional<std::filesystem::path> {
        if (!c) return std::nullopt;
        return c->root;
    });
    if (!root) return std::nullopt;
    PictureSource& src = source();
    auto file = src.find(*root, "Graphics/Windows/" + std::string(name) + ".lit");
    if (!file) return std::nullopt;
    auto frames = src.decode(*file);
    if (!frames || (*frames)->empty()) return std::nullopt;
    return (*frames)->front();
}

void unit_panel_fade(shell::Rect rect) {
    auto fade = fade_texture();
    if (!fade) return;
    multiply([&] { tex(*fade, rect, {1, 1, 1, 1}); });
}

std::optional<Credits> make_credits() {
    auto colour = image("Windows/Credits_Color.lit"), alpha = image("Windows/Credits_Alpha.lit");
    if (!colour || !alpha || colour->width != alpha->width || colour->height != alpha->height) return std::nullopt;
    const size_t n = size_t(colour->width) * colour->height;
    if (colour->rgba.size() < 4 * n || alpha->rgba.size() < 4 * n) return std::nullopt;
    for (size_t i = 0; i < n; ++i) {
        colour->rgba[4 * i + 3] = 255;
        uint8_t* a = alpha->rgba.data() + 4 * i;
        const uint8_t m = std::max({a[0], a[1], a[2]});
        a[0] = a[1] = a[2] = 0;
        a[3] = m;
    }
    auto mask = make_texture(*alpha), shown = make_texture(*colour);
    if (!mask || !shown) return std::nullopt;
    return Credits{*mask, *shown};
}

std::optional<Texture> visual(std::string_view name, std::array<float, 4> spec,
                              const std::function<std::optional<Texture>()>& build) {
    auto hit = CHROME.with_borrow([&](const std::optional<Chrome>& c) -> std::optional<std::optional<Texture>> {
        if (!c) return std::nullopt;
        auto it = c->visuals.find(std::string(name));
        if (it == c->visuals.end() || it->second.spec != spec) return std::nullopt;
        return it->second.texture;
    });
    if (hit) return *hit;
    std::optional<Texture> made = build();
    CHROME.with_borrow_mut([&](std::optional<Chrome>& c) {
        if (c) c->visuals[std::string(name)] = Visual{spec, made};
    });
    return made;
}

std::optional<qm::gfx::Image> cached_image(std::string_view path) {
    auto hit = CHROME.with_borrow([&](const std::optional<Chrome>& c) -> std::optional<std::optional<qm::gfx::Image>> {
        if (!c) return std::nullopt;
        auto it = c->images.find(std::string(path));
        if (it == c->images.end()) return std::nullopt;
        return it->second;
    });
    if (hit) return *hit;
    std::optional<qm::gfx::Image> picture = image(path);
    CHROME.with_borrow_mut([&](std::optional<Chrome>& c) {
        if (c) c->images[std::string(path)] = picture;
    });
    return picture;
}

void set_install(const std::filesystem::path& root) {
    ++INSTALL_GENERATION.slot();
    PictureSource& src = source();
    std::vector<WarmItem> found;
    for (std::string_view path : WINDOW_ART)
        if (auto file = src.find(root, "Graphics/" + std::string(path)))
            found.push_back({file->string(), std::string(path)});
    std::deque<WarmItem> warm_list;
    for (const WarmItem& w : found)
        if (w.key.ends_with(".lit")) warm_list.push_back(w);
    if (auto names = src.list(root, "Graphics/Windows")) {
        const std::set<std::string_view> known(WINDOW_ART.begin(), WINDOW_ART.end());
        std::vector<std::string> extras;
        for (const std::string& name : *names) {
            if (!text::ascii::lower(name).ends_with(".lit")) continue;
            std::string path = "Windows/" + name;
            if (!known.contains(path)) extras.push_back(std::move(path));
        }
        std::sort(extras.begin(), extras.end());
        for (std::string& path : extras)
            if (auto file = src.find(root, "Graphics/" + path)) warm_list.push_back({file->string(), std::move(path)});
    }
    std::vector<std::string> holds;
    for (const WarmItem& w : warm_list) holds.push_back(w.file);
    src.hold(holds);
    std::vector<std::string> all;
    for (const WarmItem& w : found) all.push_back(w.file);
    src.preload(all);
    std::deque<WarmItem> old =
        WARM.with_borrow_mut([&](std::deque<WarmItem>& q) { return std::exchange(q, warm_list); });
    for (const WarmItem& w : old) src.release(w.file);
    CHROME.with_borrow_mut([&](std::optional<Chrome>& c) {
        c.emplace();
        c->root = root;
    });
}

double warm(double budget_ms, const qm::gfx::preload::Clock& clock) {
    using qm::gfx::preload::Pending;
    budget::Allowance allowance(budget_ms, qm::gfx::preload::COUNTED_UPLOADS, [&clock] { return clock.now(); });
    std::deque<Pending> pending;
    for (WarmItem& w : WARM.with_borrow_mut([](std::deque<WarmItem>& q) { return std::exchange(q, {}); }))
        pending.push_back({std::move(w.file), qm::gfx::preload::ArtKind::Window, 0, std::move(w.key)});
    // The window art's pictures come from the chrome's own source.
    struct Up final : qm::gfx::preload::Uploader {
        PictureSource& src = source();
        void upload(const Pending& p) override { art(p.name, 0); }
        bool ready(const Pending& p) override { return src.ready(p.path); }
        void uploaded(const Pending& p) override { src.release(p.path); }
    } up;
    qm::gfx::preload::upload_within_budget(pending, allowance, up, clock);
    WARM.with_borrow_mut([&](std::deque<WarmItem>& q) {
        std::deque<WarmItem> left;
        for (Pending& p : pending) left.push_back({std::move(p.path), std::move(p.name)});
        for (WarmItem& w : q) left.push_back(std::move(w));
        q = std::move(left);
    });
    return allowance.used_ms();
}

}  // namespace ui::chrome
