// Scene staging's values: the window size, the staged pointer, the series
// names, the parsers of the staging variables, and the once-a-run queries
// other screens ask while they draw. The staging itself needs the App and
// lives beside it (ui/app/snapshot_stage.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/local/local.hpp"
#include "game/rules/content/experimental.hpp"
#include "ui/kit/input/mapped/mapped.hpp"

namespace ui::snapshot {

// "A<sep>B": split at the first `sep`, both sides trimmed signed 32-bit
// decimals; otherwise the side that fails, the first one checked first (with
// no `sep` the whole text is the first side and the second is missing).
enum class PairSide : uint8_t { First, Second };
base::Result<std::pair<int32_t, int32_t>, PairSide> parse_signed_pair(std::string_view text, char sep);
// "WIDTHxHEIGHT" through parse_signed_pair; none when it fails.
std::optional<std::pair<int32_t, int32_t>> parse_size(std::string_view text);
// MORVEK_SIZE through parse_size; none when unset or malformed.
std::optional<std::pair<int32_t, int32_t>> size();

// "X,Y": split at the first ",", both sides trimmed 32-bit floats.
std::optional<mapped::Point> parse_point(std::string_view text);
// MORVEK_MOUSE through parse_point.
std::optional<mapped::Point> pointer();

// The file of shot k of a series: "-" and k padded to three digits before
// the file name's last "." ("shot.png", 7 -> "shot-007.png"), or after the
// name when it has none. Folder names are never split.
std::filesystem::path series_path(const std::filesystem::path& snapshot, uint64_t k);

// MORVEK_SCENE_EXPERIMENTAL's words, split at "," and trimmed: each of the
// nineteen switches is on when its word is given, off otherwise.
inline constexpr std::array<std::string_view, rules::content::SWITCH_COUNT> EXPERIMENTAL_WORDS = {
    "bonuses", "potions",  "cells", "items", "free",    "auto",   "undying",    "fast",    "bless",  "poison",
    "spells",  "merchant", "rear",  "store", "counter", "corpse", "initiative", "arrange", "keep_xp"};
rules::content::ExperimentalRules parse_experimental(std::string_view text);

// MORVEK_SCENE_PACK_VIEW "GROUP" or "GROUP,ORDER": the item group (0..8) and
// order (0..4, "shown" when not given); none when a word is unknown.
struct PackView {
    uint8_t group = 0, sort = 0;
    bool operator==(const PackView&) const = default;
};
std::optional<PackView> parse_pack_view(std::string_view text);

// A scene name's words, split at every ":" (empty words kept).
std::vector<std::string_view> scene_words(std::string_view name);
// The pieces of a list between every `sep`, untrimmed, empty ones kept.
std::vector<std::string_view> split(std::string_view text, char sep);
// A trimmed signed 32-bit decimal.
std::optional<int32_t> parse_signed(std::string_view text);

// The scenario picker's staged scenes. MORVEK_SCENE_BASE_MAPS: 1 for "open",
// 0 for "end", 2 (nothing) for any other value; only the first call that
// finds the variable set answers, later ones give 2.
uint8_t base_maps_scene();
// Whether MORVEK_SCENE_CARD is "1": the card opens on the selection made.
bool card_scene();
// True once when MORVEK_SCENE_LANG_LIST, or MORVEK_SCENE_MOD_LIST, is "1".
bool open_lang_list();
bool open_mod_list();
// True once when MORVEK_SCENE_LANGUAGE is "1": the options' language list opens.
bool open_language_list();
// The "fonts" scene's sample panel over every frame.
inline constinit local::Local<bool> FONTS{[] { return false; }};

// Each scene acts once a run, on the drawing thread: set by the first call
// that takes it.
inline constinit local::Local<bool> BASE_MAPS_SHOWN{[] { return false; }};
inline constinit local::Local<bool> LANG_LIST_OPENED{[] { return false; }};
inline constinit local::Local<bool> MOD_LIST_OPENED{[] { return false; }};
inline constinit local::Local<bool> LANGUAGE_OPENED{[] { return false; }};

}  // namespace ui::snapshot
