#include "authoring/editor/palette.hpp"

#include <algorithm>
#include <array>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/gfx/objects.hpp"
#include "game/rules/content/content.hpp"

namespace editor::palette {

namespace {

constexpr std::array<std::pair<uint8_t, std::string_view>, 11> CLASS_LABELS{{
    {1, "Grass hills"},
    {2, "Green hill"},
    {3, "Rocky hills"},
    {4, "Yellow hill"},
    {5, "Mountains"},
    {6, "Dark mountains"},
    {8, "Stones"},
    {9, "Trees and bushes"},
    {10, "Dead trees"},
    {11, "Dense thicket"},
    {12, "Plants (12)"},
}};

constexpr std::array<std::string_view, 16> TYPE_LABELS{
    "Palace",         "Town",     "Village", "Castle",           "Fort",  "Tavern",       "Market",        "Church",
    "Smithy / house", "Shipyard", "Altar",   "Dungeon entrance", "Ruins", "Stone bridge", "Wooden bridge", "Obelisk"};

// Types 1-14; the others take 2.
constexpr std::array<uint8_t, 14> DEFAULT_SIDES{7, 4, 4, 2, 2, 2, 2, 2, 3, 2, 2, 2, 1, 1};

// Sprite groups of the object sheet.
constexpr uint32_t GROUP_OBJECT = 0, GROUP_BUILDING = 1;

bool by_type(const BuildingPicture& a, const BuildingPicture& b) {
    return std::pair(a.picture_type, a.variant) < std::pair(b.picture_type, b.variant);
}

uint32_t u32le(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void finish(Palette& p) {
    std::sort(p.objects.begin(), p.objects.end());
    p.objects.erase(std::unique(p.objects.begin(), p.objects.end()), p.objects.end());
    std::stable_sort(p.buildings.begin(), p.buildings.end(), by_type);
    p.buildings.erase(std::unique(p.buildings.begin(), p.buildings.end(),
                                  [](const auto& a, const auto& b) { return !by_type(a, b) && !by_type(b, a); }),
                      p.buildings.end());
}

}  // namespace

Palette Palette::from_sprites_of(const qm::gfx::ObjectSprites& sprites) {
    Palette p;
    p.from_sprites = true;
    for (const auto& s : sprites.sprites) {
        if (s.kind > 255 || s.variant > 255) continue;
        if (s.group == GROUP_OBJECT) {
            p.objects.emplace_back(uint8_t(s.kind), uint8_t(s.variant));
        } else if (s.group == GROUP_BUILDING && s.extra.size() == 8) {
            const uint32_t w = u32le(s.extra, 0), h = u32le(s.extra, 4);
            if (w > 255 || h > 255) continue;
            p.buildings.push_back({uint8_t(w), uint8_t(h), uint8_t(s.kind), uint8_t(s.variant)});
        }
    }
    finish(p);
    return p;
}

Palette Palette::fallback() {
    Palette p;
    for (const auto& [c, label] : CLASS_LABELS) {
        const bool massif = c >= 1 && c <= 8;
        for (uint8_t s = massif ? 10 : 0; s <= (massif ? 13 : 8); ++s) p.objects.emplace_back(c, s);
    }
    for (uint8_t t = 1; t <= 15; ++t) p.buildings.push_back({default_side(t), default_side(t), t, 0});
    finish(p);
    return p;
}

bool Palette::has_object(uint8_t object_class, uint8_t sprite) const {
    return std::binary_search(objects.begin(), objects.end(), std::pair(object_class, sprite));
}

std::vector<uint8_t> Palette::classes() const {
    std::vector<uint8_t> out;
    for (const auto& [c, s] : objects)
        if (out.empty() || out.back() != c) out.push_back(c);
    return out;
}

std::optional<BuildingPicture> Palette::picture(uint8_t picture_type, uint8_t variant) const {
    const BuildingPicture key{0, 0, picture_type, variant};
    const auto it = std::lower_bound(buildings.begin(), buildings.end(), key, by_type);
    if (it == buildings.end() || it->picture_type != picture_type || it->variant != variant) return std::nullopt;
    return *it;
}

std::pair<uint8_t, uint8_t> Palette::footprint(uint8_t picture_type, uint8_t variant) const {
    if (const auto p = picture(picture_type, variant)) return {p->width, p->height};
    const uint8_t side = default_side(picture_type);
    return {side, side};
}

Names Names::from_content(const rules::content::Content& content) {
    Names n;
    for (const auto& u : content.units) n.units.push_back({std::string(u.name), u.global_index});
    for (const auto& i : content.items) n.items.push_back({std::string(i.name), i.global_index});
    for (size_t k = 0; k < content.spells.size(); ++k)
        n.spells.push_back({std::string(content.spells[k].name), uint32_t(k + 1)});
    return n;
}

bool Names::has(const std::vector<Choice>& list, uint32_t number) {
    return std::any_of(list.begin(), list.end(), [&](const Choice& c) { return c.number == number; });
}

std::string Names::name(const std::vector<Choice>& list, uint32_t number, std::string_view kind_label) {
    if (number == 0) return std::string(i18n::tr("(none)"));
    for (const auto& c : list)
        if (c.number == number) return c.name;
    return std::string(i18n::tr(kind_label)) + " #" + std::to_string(number);
}

std::string object_class_label(uint8_t object_class) {
    for (const auto& [c, label] : CLASS_LABELS)
        if (c == object_class) return std::string(i18n::tr(label));
    return i18n::fill(i18n::tr("Class {class}"), {{"class", unsigned(object_class)}});
}

std::string building_type_label(uint8_t type) {
    return std::string(i18n::tr(type < TYPE_LABELS.size() ? TYPE_LABELS[type] : "Unknown building"));
}

uint8_t default_side(uint8_t type) { return type >= 1 && type <= 14 ? DEFAULT_SIDES[type - 1] : 2; }

}  // namespace editor::palette
