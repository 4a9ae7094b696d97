// The art cache the screens draw units and items with: the source game's
// portraits, locked portraits, figures and item icons where the install has
// them, a developer's own PNGs for the program's own units and items
// (MORVEK_ASSETS), and drawn placeholders for everything else, so every
// screen works without an install. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "game/rules/content/content.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::assets {

// A unit's placeholder: a colour and the first letter of its name.
struct Token {
    shell::Color color;
    std::string letter;
    bool operator==(const Token&) const = default;
};

class Assets {
public:
    std::shared_ptr<qm_art::QmArt> art;  // absent: placeholders everywhere
    std::shared_ptr<const rules::content::Content> content;
    // The lineage of the content the own pictures were loaded for: they show
    // with it and every copy of it (a game's content), not with another
    // install's or mod's (0: loaded for none).
    uint64_t pictures_for = 0;
    std::unordered_map<uint32_t, chrome::Texture> unit_pictures;
    std::unordered_map<uint32_t, chrome::Texture> item_pictures;

    // The start-up's art cache: the own pictures of MORVEK_ASSETS, then the
    // install announced when the art is there.
    static Assets load_with(std::shared_ptr<qm_art::QmArt> art, std::shared_ptr<const rules::content::Content> content);

    // The source game's unit number behind one of the content's units.
    static std::optional<uint32_t> qm_id(const rules::content::Content& content, uint32_t unit);

    // `alpha` fades the whole portrait (a promotion's other targets).
    void draw_portrait(uint32_t unit, bool side, shell::Rect rect, float alpha = 1) const;
    // Whether the portrait drawn whole hides everything under its rectangle.
    bool portrait_opaque(uint32_t unit) const;
    void draw_portrait_locked(uint32_t unit, bool side, shell::Rect rect) const;
    std::optional<chrome::Texture> figure(uint32_t unit) const;
    void draw_item(uint32_t item, float x, float y, float size) const;
    // `alpha` fades the whole token (a figure under the fog).
    void draw_unit(uint32_t unit, bool side, float cx, float cy, float size, float alpha = 1) const;

private:
    bool own_pictures() const { return content && pictures_for != 0 && content->lineage == pictures_for; }
};

Token token(const rules::content::Content& content, uint32_t unit);

// A PNG as a texture with nearest filtering; nothing for a missing file,
// and "could not load {path}: {error}" for one that does not read or decode.
std::optional<chrome::Texture> load_png(const std::filesystem::path& path);
// Whether a content key may name a file in the MORVEK_ASSETS folder.
bool usable_key(std::string_view key);

}  // namespace ui::assets
