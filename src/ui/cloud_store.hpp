// Stand-in for ui::cloud_store: the store is never active.
// The interface's cloud store.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cloud/cloud.hpp"
#include "ui/cloud_store/synced.hpp"

namespace ui::cloud_store {

bool active();
bool on();
void submit(cloud::Job job, bool asked_by_player);
// How many jobs were submitted in this run.
uint64_t submitted();

// The started cloud worker, set once; null until then.
extern std::atomic<cloud::Cloud*> CLOUD;

}  // namespace ui::cloud_store
