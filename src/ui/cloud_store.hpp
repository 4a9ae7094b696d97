// The interface's cloud store. (Stand-in until cloud saves arrive: the
// store is never active.)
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
