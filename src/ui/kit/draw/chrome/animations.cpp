#include "ui/kit/draw/chrome/animations.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/diag/log.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/source.hpp"
#include "ui/kit/draw/chrome/transform.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::chrome {

namespace {

using Frames = std::optional<std::vector<Texture>>;

std::optional<std::filesystem::path> root_of_record() {
    return CHROME.with_borrow([](const std::optional<Chrome>& c) -> std::optional<std::filesystem::path> {
        if (!c) return std::nullopt;
        return c->root;
    });
}

// The key's entry, else `make` run outside the borrow and stored.
Frames cached_frames(const std::string& key, const std::function<Frames(const std::filesystem::path&)>& make) {
    const auto root = root_of_record();
    if (!root) return std::nullopt;
    auto hit = CHROME.with_borrow([&](const std::optional<Chrome>& c) -> std::optional<Frames> {
        if (!c) return std::nullopt;
        auto it = c->effects.find(key);
        if (it == c->effects.end()) return std::nullopt;
        return it->second;
    });
    if (hit) return *hit;
    Frames made = make(*root);
    CHROME.with_borrow_mut([&](std::optional<Chrome>& c) {
        if (c) c->effects[key] = made;
    });
    return made;
}

// The decoded frames of a root-relative path, or none with the log line
// "Quelmarch art: " + what + ": " + the error.
std::optional<std::vector<qm::gfx::Image>> decoded(const std::filesystem::path& root, const std::string& rel,
                                                   std::string_view what) {
    PictureSource& src = source();
    auto file = src.find(root, rel);
    auto frames = file ? src.decode(*file) : qm::QmResult<qm::gfx::preload::Pictures>(base::err(file.error()));
    if (!frames) {
        diag::log("Quelmarch art: " + std::string(what) + ": " + frames.error().text());
        return std::nullopt;
    }
    return std::vector<qm::gfx::Image>(**frames);
}

// Frames of 65,536 or more on a side are left out; none left is missing.
Frames textures_of(const std::vector<qm::gfx::Image>& frames) {
    std::vector<Texture> out;
    for (const qm::gfx::Image& f : frames)
        if (auto t = make_texture(f)) out.push_back(*t);
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace

void battle_effect_pixels(qm::gfx::Image& frame, const qm::data::BattleEffect& effect) {
    const size_t n = std::min<size_t>(frame.rgba.size() / 4, size_t(frame.width) * frame.height);
    uint8_t* p = frame.rgba.data();
    for (size_t i = 0; i < n; ++i, p += 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = effect.pixel(v);
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
        p[3] = uint8_t((v >> 24) * 255 / 31);
    }
}

Frames battle_effect_frames(std::string key, const qm::data::BattleEffect& effect) {
    return cached_frames(key, [&](const std::filesystem::path& root) -> Frames {
        const std::string rel = "Graphics/Battle/" + std::string(platform::trim(effect.name)) + ".ugs";
        auto frames = decoded(root, rel, effect.name);
        if (!frames) return std::nullopt;
        for (qm::gfx::Image& f : *frames) battle_effect_pixels(f, effect);
        Frames made = textures_of(*frames);
        // Scaled over the unit, the source game's pixels stay sharp.
        if (shell::Gpu* gpu = made ? sharp::gpu() : nullptr)
            for (const Texture& t : *made) gpu->set_filter(t.id, shell::Filter::Nearest);
        return made;
    });
}

Frames effect_frames(std::string_view name) {
    const std::string key(name);
    return cached_frames(key, [&](const std::filesystem::path& root) -> Frames {
        auto frames = decoded(root, "Graphics/" + key, key);
        if (!frames) return std::nullopt;
        if (qm::gfx::is_additive(*frames))
            for (qm::gfx::Image& f : *frames) transform(f, 2);
        return textures_of(*frames);
    });
}

std::optional<Texture> win_masked(std::string key, std::string_view picture, std::string_view mask) {
    Frames made = cached_frames(key, [&](const std::filesystem::path&) -> Frames {
        auto shown = win_masked(picture), alpha = win_masked(mask);
        if (!shown || !alpha || shown->width != alpha->width || shown->height != alpha->height) return std::nullopt;
        const size_t n = std::min(shown->rgba.size(), alpha->rgba.size()) / 4;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* m = alpha->rgba.data() + 4 * i;
            shown->rgba[4 * i + 3] = std::max({m[0], m[1], m[2]});
        }
        auto t = make_texture(*shown);
        if (!t) return std::nullopt;
        return std::vector<Texture>{*t};
    });
    if (!made || made->empty()) return std::nullopt;
    return made->front();
}

}  // namespace ui::chrome
