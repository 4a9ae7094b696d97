// Stand-in for ui::cloud_store: the store's interface and its hand-over of pulled settings are real; the store is never active.
// The interface's cloud store.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cloud/cloud.hpp"

namespace ui::audio {
struct Settings;
}

namespace ui::cloud_store {

bool active();
bool on();
void submit(cloud::Job job, bool asked_by_player);
// How many jobs were submitted in this run.
uint64_t submitted();

// The started cloud worker, set once; null until then.
extern std::atomic<cloud::Cloud*> CLOUD;

// Setting pairs (key, value as JSON text) the worker pulled, handed to the
// main thread: the worker adds, take_pulled empties.
void add_pulled(std::vector<std::pair<std::string, std::string>> pairs);
std::vector<std::pair<std::string, std::string>> take_pulled();

// Sets one synced setting from its JSON text ("keys", "hints_off",
// "anim_speed", "walk_speed", "scroll_speed"); other keys and values that do
// not read change nothing.
void apply_synced_audio(audio::Settings& settings, std::string_view key, std::string_view value);

}  // namespace ui::cloud_store
