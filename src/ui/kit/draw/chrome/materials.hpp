// The blend materials of the interface: glows added, veils multiplied,
// engravings subtracted, pre-multiplied pictures, a flat silhouette, a
// turning ground ring, a shadow-only pass, two smooth ones and a plain copy. Each is built
// once per GPU on first use; a build failure is logged once and its wrappers
// fall back as each says.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::chrome {

enum class MaterialSlot : uint8_t {
    ADDITIVE,
    MULTIPLY,
    PREMULTIPLIED,
    SUBTRACT,
    SUBTRACT_TEXT,
    SMOOTH_ALPHA,
    SMOOTH_ADDITIVE,
    SILHOUETTE,
    GROUND_RING,
    SHADOW_ONLY,
    MENU_FRAME,
    SMOOTH_OPAQUE,
    // A picture's texels as they are, unblended and untinted.
    COPY,
};
inline constexpr int MATERIAL_SLOTS = 13;

// The material of a slot on the active GPU, built on first use; none when
// there is no GPU or the build failed.
std::optional<shell::MaterialId> material(MaterialSlot slot);

// Each material's slot: the material and the GPU it was built on (a new
// GPU builds afresh).
using MaterialCell = local::Local<sharp::BuiltMaterial>;
inline constinit MaterialCell ADDITIVE{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell MULTIPLY{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell PREMULTIPLIED{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SUBTRACT{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SUBTRACT_TEXT{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SMOOTH_ALPHA{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SMOOTH_ADDITIVE{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SILHOUETTE{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell GROUND_RING{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SHADOW_ONLY{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell MENU_FRAME{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell SMOOTH_OPAQUE{[] { return sharp::BuiltMaterial(); }};
inline constinit MaterialCell COPY{[] { return sharp::BuiltMaterial(); }};
// The slots in the order of `MaterialSlot`.
inline constexpr std::array<const MaterialCell*, MATERIAL_SLOTS> MATERIAL_OF{
    &ADDITIVE,   &MULTIPLY,    &PREMULTIPLIED, &SUBTRACT,   &SUBTRACT_TEXT, &SMOOTH_ALPHA, &SMOOTH_ADDITIVE,
    &SILHOUETTE, &GROUND_RING, &SHADOW_ONLY,   &MENU_FRAME, &SMOOTH_OPAQUE, &COPY};

// The sharp sprite material with the plain last line under a colour blend.
std::optional<shell::MaterialId> blend_material(shell::Gpu& gpu, const shell::BlendState& blend, std::string_view name);

// The shader texts, for the compile tests.
std::string sharp_vertex();
std::string sharp_fragment(std::string_view extra, std::string_view last_line);
// The same with the texel snapping on or off (the frame probe's switch decides above).
std::string sharp_fragment(std::string_view extra, std::string_view last_line, bool snap);

// Runs `draw` under the material: the material itself (sharp) or an empty
// entry goes onto the blend stack; the run is left before returning.
template <class F>
decltype(auto) with_blend(std::optional<shell::MaterialId> m, bool sharp, F&& draw) {
    shell::Gpu* gpu = sharp::gpu();
    if (!m || !gpu) return std::forward<F>(draw)();
    sharp::retain::segment_mark("blend", sharp::retain::CLIP.slot());
    gpu->new_draw_call();
    const shell::MaterialId outer = gpu->material();
    gpu->set_material(*m);
    sharp::push_blend(sharp ? m : std::nullopt);
    // A nested run hands the outer run its material back.
    struct Leave {
        shell::Gpu& gpu;
        shell::MaterialId outer;
        ~Leave() {
            sharp::pop_blend();
            sharp::leave_blend(gpu);
            if (!sharp::BLEND.slot().empty()) gpu.set_material(outer);
        }
    } leave{*gpu, outer};
    return std::forward<F>(draw)();
}

template <class F>
decltype(auto) additive(F&& draw) {
    return with_blend(material(MaterialSlot::ADDITIVE), true, std::forward<F>(draw));
}
template <class F>
decltype(auto) multiply(F&& draw) {
    return with_blend(material(MaterialSlot::MULTIPLY), true, std::forward<F>(draw));
}
template <class F>
decltype(auto) premultiplied(F&& draw) {
    return with_blend(material(MaterialSlot::PREMULTIPLIED), true, std::forward<F>(draw));
}
// The title's plates: pre-multiplied, their alpha squared so the burnt rims
// thin out over the flames; the plain pre-multiplied blend without it.
template <class F>
decltype(auto) menu_frame(F&& draw) {
    if (auto m = material(MaterialSlot::MENU_FRAME)) return with_blend(m, true, std::forward<F>(draw));
    return premultiplied(std::forward<F>(draw));
}
template <class F>
decltype(auto) subtractive(F&& draw) {
    return with_blend(material(MaterialSlot::SUBTRACT), true, std::forward<F>(draw));
}
template <class F>
decltype(auto) subtract_with(MaterialSlot slot, bool sharp, F&& draw) {
    return with_blend(material(slot), sharp, std::forward<F>(draw));
}
template <class F>
decltype(auto) filtered(bool on, F&& draw) {
    if (!on) return std::forward<F>(draw)();
    return with_blend(material(MaterialSlot::SMOOTH_ALPHA), false, std::forward<F>(draw));
}
// A texture with the pixel-sharp sprite call through the smooth alpha
// material when `smooth` is set and the material builds, else plainly.
void filtered(bool smooth, shell::TextureId texture, float x, float y, shell::Color colour,
              const sharp::DrawParams& params);
// Filtered, for an opaque picture drawn over whatever lies below: no
// blending, which gives the same pixels at less cost.
template <class F>
decltype(auto) filtered_opaque(F&& draw) {
    if (auto m = material(MaterialSlot::SMOOTH_OPAQUE)) return with_blend(m, false, std::forward<F>(draw));
    return filtered(true, std::forward<F>(draw));
}
template <class F>
decltype(auto) additive_filtered(bool on, F&& draw) {
    if (on)
        if (auto smooth = material(MaterialSlot::SMOOTH_ADDITIVE))
            return with_blend(smooth, false, std::forward<F>(draw));
    return with_blend(material(MaterialSlot::ADDITIVE), true, std::forward<F>(draw));
}
void bind_silhouette_fog(shell::MaterialId m);
// Flat-coloured outline of what `draw` draws; nothing without the material.
template <class F>
void silhouette(F&& draw) {
    auto m = material(MaterialSlot::SILHOUETTE);
    if (!m) return;
    bind_silhouette_fog(*m);
    with_blend(m, true, std::forward<F>(draw));
}

// The texture stretched over the rectangle, turned by the angle (radians)
// with its corners cut; unturned without the material.
void ground_ring(const Texture& texture, shell::Rect rect, shell::Color colour, float angle);
// The half-transparent part of a sprite alone, its alpha times k; nothing
// without the material.
void shadow_only(const Texture& texture, shell::Rect rect, shell::Rect source, float k);
// Eight pulsing rings around a card in one additive run.
void card_highlight(shell::Rect rect, int mode, uint64_t ms);
// The ring colours of card_highlight at a time: (r, g, b) bytes per ring, or
// none for a skipped ring.
std::optional<std::array<uint8_t, 3>> ring_colour(int ring, int mode, uint64_t ms);

}  // namespace ui::chrome
