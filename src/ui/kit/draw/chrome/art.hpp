// The window art: the source game's interface pictures found in the adopted
// folder, recoloured by a numbered effect, made into textures and cached per
// install; warmed ahead of use within a per-frame budget.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/preload.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::chrome {

// The 116 pictures (below "Graphics/") the interface uses most.
extern const std::array<std::string_view, 116> WINDOW_ART;

// "Windows/" + name + ".lit" with effect 0, an effect 0..11, or ".ugs".
std::optional<Texture> win(std::string_view name);
std::optional<Texture> win_fx(std::string_view name, int effect);
std::optional<Texture> win_ugs(std::string_view name);
// Any picture below "Graphics/" under an effect.
std::optional<Texture> art(std::string_view path, int effect);
// Each channel c becomes clamp(offset + factor * c / 1024, 0, 255).
std::optional<Texture> win_scaled(std::string_view name, std::array<int32_t, 3> factors,
                                  std::array<int32_t, 3> offsets);
// The caller's step run over a decoded copy, cached under the tag.
std::optional<Texture> win_adjusted(std::string_view name, std::string_view tag,
                                    const std::function<void(qm::gfx::Image&)>& adjust);
// The key suffix of win_scaled: "[1024, 1024, 1024][0, 0, 0]".
std::string scaled_suffix(std::array<int32_t, 3> factors, std::array<int32_t, 3> offsets);

// A spell's icon picture with its channel offsets taken off, then turned into
// coloured transparency; cached under "Spells/" + name + ".lit#r,g,b".
std::optional<Texture> spell_icon(std::string_view picture, std::array<int32_t, 3> offsets);
// One frame of an animated picture (phase 0..1) drawn `width` wide centred
// on (x, y); false when nothing is cached for the path.
bool effect(std::string_view path, shell::Color colour, float x, float y, float width, float phase);
// The frame an animation of n frames shows at a phase.
size_t effect_frame(size_t frames, float phase);
// The first picture of "Graphics/Windows/" + name + ".lit", silently none.
std::optional<qm::gfx::Image> win_masked(std::string_view name);
// The unit panel's fade: the gradient multiplied over the rectangle.
void unit_panel_fade(shell::Rect rect);

// The authors window's picture: the colour opaque and a mask from the alpha
// picture's brightest channel; none unless both exist at one size.
struct Credits {
    Texture mask;
    Texture colour;
};
std::optional<Credits> make_credits();

// A texture built by code from four numbers: the cached one when its numbers
// are equal, else built now (none stays remembered with its numbers).
std::optional<Texture> visual(std::string_view name, std::array<float, 4> spec,
                              const std::function<std::optional<Texture>()>& build);
// A decoded picture kept for the install (image, cached with its absence).
std::optional<qm::gfx::Image> cached_image(std::string_view path);

// Uploads queued window art while the budget (ms) lasts; answers the ms spent.
double warm(double budget_ms, const qm::gfx::preload::Clock& clock = qm::gfx::preload::steady_clock());

}  // namespace ui::chrome
