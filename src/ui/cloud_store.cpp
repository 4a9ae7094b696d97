// Stand-in for ui::cloud_store: the store is never active and submit only counts the jobs it drops.
#include "ui/cloud_store.hpp"

namespace ui::cloud_store {

std::atomic<cloud::Cloud*> CLOUD{nullptr};

bool active() { return false; }
bool on() { return false; }
namespace {
std::atomic<uint64_t> SUBMITTED{0};
}

void submit(cloud::Job, bool) { SUBMITTED.fetch_add(1); }
uint64_t submitted() { return SUBMITTED.load(); }

}  // namespace ui::cloud_store
