// Where the world map's drawing goes and the targets it reuses: the layer
// being filled, the map-scale target in force and the screen effect's
// target, picked in that order; the map-scale and bent-view targets cached
// by size; the bent sheet's meshes cached by their sheet and rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"
#include "ui/map/world_view/sheet.hpp"

namespace ui::render_cache {

using Placed = std::pair<shell::RenderTarget, shell::Rect>;

inline constinit local::Local<local::Cell<std::optional<Placed>>> FILLING{
    [] { return local::Cell<std::optional<Placed>>(); }};
inline constinit local::Local<local::Cell<std::optional<Placed>>> BASE{
    [] { return local::Cell<std::optional<Placed>>(); }};
inline constinit local::Local<local::Cell<std::optional<shell::RenderTarget>>> SCREEN{
    [] { return local::Cell<std::optional<shell::RenderTarget>>(); }};

void set_filling(const shell::RenderTarget& target, shell::Rect rect);
void set_base(const shell::RenderTarget& target, shell::Rect rect);
std::optional<shell::RenderTarget> filling_target();
std::optional<shell::RenderTarget> screen_target();

// A linear target of exactly this size, made again only when the size changes.
shell::RenderTarget map_scale_target(shell::Gpu& gpu, uint32_t w, uint32_t h);
// A nearest target of exactly this size from the four most recently made.
shell::RenderTarget bent_view_target(shell::Gpu& gpu, uint32_t w, uint32_t h);
inline constexpr size_t BENT_TARGETS = 4;

// Draws the sheet's meshes with the texture; they are cut again only when
// the sheet or the rectangle changes, and hold no texture between calls.
void draw_sheet_meshes(shell::Gpu& gpu, const std::optional<world_view::Sheet>& sheet, shell::Rect rect,
                       shell::TextureId texture);

struct SheetMeshes {
    std::optional<world_view::Sheet> sheet;
    shell::Rect rect;
    std::vector<world_view::Mesh> meshes;
};
inline constinit local::Local<std::optional<SheetMeshes>> SHEET_MESHES{[] { return std::optional<SheetMeshes>(); }};
inline constinit local::Local<std::optional<shell::RenderTarget>> MAP_SCALE_TARGET{
    [] { return std::optional<shell::RenderTarget>(); }};
inline constinit local::Local<std::vector<std::pair<shell::Size, shell::RenderTarget>>> BENT_VIEW_TARGETS{
    [] { return std::vector<std::pair<shell::Size, shell::RenderTarget>>(); }};

}  // namespace ui::render_cache
