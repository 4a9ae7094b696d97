// Stand-in for ui::cloud_store: the store's interface is real; the store is never active.
// The interface's cloud store.
#pragma once

#include <atomic>

#include "cloud/cloud.hpp"

namespace ui::cloud_store {

bool active();
bool on();
void submit(cloud::Job job, bool asked_by_player);

// The started cloud worker, set once; null until then.
extern std::atomic<cloud::Cloud*> CLOUD;

}  // namespace ui::cloud_store
