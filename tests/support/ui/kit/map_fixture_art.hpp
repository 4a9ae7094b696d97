// A synthetic art source for the map tests: every ground code a flat colour
// with a darker border, every sheet and graphic a few generated frames, map
// objects for the decoration kinds, no install needed.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/qm/gfx/image.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"

namespace morvek_test::map {

// The colour a terrain code is drawn in by the map tests.
inline std::array<uint8_t, 4> code_colour(uint8_t code) {
    static constexpr std::array<std::array<uint8_t, 4>, 16> COLOURS{{
        {20, 40, 120, 255},
        {40, 80, 160, 255},
        {60, 110, 190, 255},
        {170, 160, 110, 255},
        {90, 150, 60, 255},
        {70, 130, 50, 255},
        {110, 170, 70, 255},
        {40, 100, 40, 255},
        {130, 120, 90, 255},
        {120, 110, 100, 255},
        {150, 150, 150, 255},
        {200, 190, 140, 255},
        {100, 80, 60, 255},
        {80, 120, 90, 255},
        {210, 210, 220, 255},
        {60, 60, 70, 255},
    }};
    return COLOURS[code & 15];
}

inline qm::gfx::Image framed(uint32_t w, uint32_t h, std::array<uint8_t, 4> c) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
            uint8_t* p = img.rgba.data() + (size_t(y) * w + x) * 4;
            for (int i = 0; i < 3; ++i) p[i] = edge ? uint8_t(c[size_t(i)] / 2) : c[size_t(i)];
            p[3] = c[3];
        }
    return img;
}

struct SyntheticArt final : ui::qm_art::ArtSource {
    std::map<std::string, int> asked;

    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string& rel) override {
        ++asked[rel];
        return std::make_shared<const std::vector<qm::gfx::Image>>(frames(rel));
    }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) override {
        ++asked[rel];
        return frames(rel);
    }
    // Pictures for the map objects (the atlas's kind 0: class, then
    // variant) too; off by default, so references keep the drawn fallbacks.
    bool decorations = false;
    // Pixels added to both sides of every map-object picture: another atlas layout.
    uint32_t grow = 0;

    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        qm::gfx::ObjectSprites out;
        // Kinds 1 to 12, variants 0 to 3: kind 1 holds the buildings' pictures.
        for (uint32_t kind = 1; kind <= 12; ++kind)
            for (uint32_t variant = 0; variant < 4; ++variant) {
                qm::gfx::ObjectSprite s;
                s.kind = kind;
                s.variant = variant;
                s.picture =
                    framed(16 + 4 * variant + grow, 20 + 2 * kind + grow, {uint8_t(40 + 15 * kind), 120, 60, 255});
                out.sprites.push_back(s);
                if (!decorations) continue;
                s.kind = 0;
                s.variant = kind;
                s.aux = variant;
                out.sprites.push_back(s);
                // Hills, mountains and stones are seen by their size byte
                // (tens: the cells of a side): the same pictures at size 1.
                if (kind > 8) continue;
                s.aux = 10 + variant;
                out.sprites.push_back(std::move(s));
            }
        return out;
    }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t code) override { return framed(32, 32, code_colour(code)); }
    std::optional<size_t> unit_picture_frame(uint32_t unit) override { return size_t(unit % 8); }
    std::optional<uint64_t> artefact_icon_frame(uint32_t item) override {
        if (item == 0) return std::nullopt;
        return item - 1;
    }

private:
    // Eight frames whose colour follows the name.
    static std::vector<qm::gfx::Image> frames(const std::string& rel) {
        uint8_t h = 0;
        for (const char c : rel) h = uint8_t(h * 31 + uint8_t(c));
        std::vector<qm::gfx::Image> out;
        for (uint8_t i = 0; i < 8; ++i) out.push_back(framed(24, 24, {h, uint8_t(30 * i), uint8_t(255 - h), 255}));
        return out;
    }
};

// The synthetic art with a test's own map objects: everything else comes from
// the synthetic source.
// The synthetic art with pictures for the map objects as well.
inline std::unique_ptr<SyntheticArt> decorated_art() {
    auto art = std::make_unique<SyntheticArt>();
    art->decorations = true;
    return art;
}

struct ObjectArt : ui::qm_art::ArtSource {
    SyntheticArt rest;

    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string& rel) override { return rest.sheet(rel); }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) override { return rest.graphic(rel); }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t code) override { return rest.terrain_texture(code); }
    std::optional<size_t> unit_picture_frame(uint32_t unit) override { return rest.unit_picture_frame(unit); }
    std::optional<uint64_t> artefact_icon_frame(uint32_t item) override { return rest.artefact_icon_frame(item); }
};

// The synthetic art with full figure sheets (eight facings of eight frames),
// so the figures are drawn from their sheets rather than as unit tokens.
struct FigureArt : ui::qm_art::ArtSource {
    SyntheticArt rest;

    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string& rel) override { return rest.sheet(rel); }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) override {
        if (!rel.starts_with("Graphics/Units/")) return rest.graphic(rel);
        return std::vector<qm::gfx::Image>(64, framed(24, 24, {200, 80, 40, 255}));
    }
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override { return rest.map_objects(); }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t code) override { return rest.terrain_texture(code); }
    std::optional<size_t> unit_picture_frame(uint32_t unit) override { return rest.unit_picture_frame(unit); }
    std::optional<uint64_t> artefact_icon_frame(uint32_t item) override { return rest.artefact_icon_frame(item); }
};

}  // namespace morvek_test::map
