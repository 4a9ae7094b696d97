// The hero, the roaming armies and the ships on the world map: figures cut
// from the source game's sheets (eight facings in rows, eight frames in
// columns), turned towards where they are going; a token of the unit or a
// drawn ship when the sheet is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/local/local.hpp"

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// One army's idle run: when it began (map-animation ms), where the army
// stood then, and the idle frame drawn last.
struct IdleSprite {
    int64_t start = 0;
    MapPoint marker{};
    int32_t last = 0;
};
inline constinit local::Local<std::unordered_map<uint32_t, IdleSprite>> IDLE{
    [] { return std::unordered_map<uint32_t, IdleSprite>(); }};

// The sheet name of an army's figure (its ship byte first); none for 13 and up.
std::optional<std::string> army_figure(uint8_t figure, uint8_t ship);
// The hero's sheet name: "Hero-Ship-Vesla" aboard, else by hero_figure, else by archetype.
std::string hero_figure_name(std::optional<uint8_t> hero_figure, uint8_t archetype, bool aboard);
// The facing row of a direction on the flat map (0 up-left, clockwise to 7
// left; 5 when standing), turned onto the screen by a tilted camera's yaw.
int facing_row(const Camera& camera, Vec2 direction);
// The hero's walk frame at an interface time: ten a second over eight.
uint32_t walk_frame(double seconds);

std::optional<shell::Rect> figure_rect(qm_art::QmArt* art, const std::string& name, const Camera& camera, bool ship,
                                       MapPoint position);
bool draw_figure(qm_art::QmArt* art, const std::string& name, std::optional<MapPoint> target, uint32_t frame,
                 const Camera& camera, bool ship, MapPoint position, float visibility = 1);
void draw_ship(const Camera& camera, shell::Color sail, MapPoint position, float visibility = 1);
// An army's frame: its walk frame, else its idle run's (the run restarts when the army moved).
uint32_t army_frame(const rules::playthrough::Game& game, const rules::world::Army& army, double seconds);
void draw_army(const rules::playthrough::Game& game, size_t army, qm_art::QmArt* art, const Camera& camera,
               double seconds, float visibility = 1);
void draw_hero(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera, double seconds,
               float visibility = 1);
// The hero's picture on the screen, the box it is culled and picked by: its
// figure's cell (the ship's aboard), else the 30-point box of its token.
shell::Rect hero_picture(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera);
void draw_parked_ship(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                      float visibility = 1);

}  // namespace ui::world_view
