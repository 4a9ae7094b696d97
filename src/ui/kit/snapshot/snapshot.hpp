// Stand-in for ui::snapshot: the window size, the series names and the picker's four scene switches are real; the rest of the staging is missing.
// The scripted screenshot's window size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace ui::snapshot {

// MORVEK_SIZE as "WIDTHxHEIGHT" (two signed 32-bit decimals); none when
// unset or malformed.
std::optional<std::pair<int32_t, int32_t>> size();

// The file of shot k of a series: the snapshot path with "-k" before its
// extension ("shot.png", 10 -> "shot-10.png").
std::filesystem::path series_path(const std::filesystem::path& snapshot, uint64_t k);

// The scenario picker's staged scenes. MORVEK_SCENE_BASE_MAPS: on the first
// call 1 for "open", 0 for "end", else 2 (nothing); 2 on every later call.
uint8_t base_maps_scene();
// Whether MORVEK_SCENE_CARD is "1": the card opens on the selection made.
bool card_scene();
// True once when MORVEK_SCENE_LANG_LIST, or MORVEK_SCENE_MOD_LIST, is "1".
bool open_lang_list();
bool open_mod_list();
// Stand-in for ui::snapshot: try_stage's script-sample flag is read from MORVEK_SCENE_SCRIPT_SAMPLE ("1").
bool script_sample();
// Makes the once-a-run scenes due again (tests).
void rearm_scenes();

}  // namespace ui::snapshot
