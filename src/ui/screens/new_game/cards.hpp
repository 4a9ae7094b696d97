// How the picker shows one scenario: the shown and cleaned titles, the map
// preview made from its terrain codes, the decoded scenario picture (both
// kept per map path), the drop-down choice field, the greedy word wrap and
// the description's wheel steps.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::new_game {

std::array<uint8_t, 3> preview_color(uint8_t code);
// RGBA, one pixel per cell; none unless 1 <= w, h <= 65,535 and the codes
// number w x h.
std::optional<std::vector<uint8_t>> preview_rgba(std::span<const uint8_t> codes, uint32_t w, uint32_t h);
// Whether decoded picture bytes can stand as a texture: sides at most the
// limit (65,535 and the device's) and exactly w x h x 4 bytes.
bool picture_fits(uint32_t w, uint32_t h, size_t bytes, uint32_t device_limit);

// The campaign's name for a campaign row, else the title, else the name.
std::string shown_title(const ScenarioEntry& e, bool campaign);
// Without the source game's markup characters @ ^ | *.
std::string cleaned_title(std::string_view title);

// Greedy lines at Unicode white space, measured in the current face.
std::vector<std::string> wrap_lines(std::string_view text, float width, float size);
// The next line top up (delta > 0) or down (delta < 0) from the offset.
float desc_wheel(const std::vector<float>& tops, float offset, float delta);
// The largest offset that still fills the box: the smallest sum of leading
// line heights after which the rest fits in `room`.
float desc_max(const std::vector<float>& heights, float room);

// A picture slot: the map it belongs to and its texture, if any.
struct PictureSlot {
    std::filesystem::path path;
    bool made = false;
    std::optional<chrome::Texture> texture;
};
inline constinit local::Local<PictureSlot> PICTURE{[] { return PictureSlot(); }};
inline constinit local::Local<PictureSlot> PREVIEW_PICTURE{[] { return PictureSlot(); }};
std::optional<chrome::Texture> picture_of(const ScenarioEntry& e);
std::optional<chrome::Texture> preview_of(const ScenarioEntry& e);

// The drop-down choice field: (changed, new index).
std::pair<bool, size_t> view_choice_at(shell::Rect r, std::string_view id, size_t current,
                                       const std::vector<std::string>& options, float size);

// Opens the field's drop-down list as its click does (scene staging).
void open_choice(shell::Rect r, std::string_view id, size_t current, const std::vector<std::string>& options,
                 float size);

// The phone's full card of an entry: picture and title, then the centred
// description; answers the content's height in pixels.
float card_view(const ScenarioEntry& e, bool campaign, shell::Rect card, float unit);

}  // namespace ui::new_game
