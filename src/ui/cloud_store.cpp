// Stand-in for ui::cloud_store: the store is never active.
#include "ui/cloud_store.hpp"

namespace ui::cloud_store {

std::atomic<cloud::Cloud*> CLOUD{nullptr};

bool active() { return false; }
bool on() { return false; }
void submit(cloud::Job, bool) {}

}  // namespace ui::cloud_store
