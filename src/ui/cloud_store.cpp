// Stand-in for ui::cloud_store: the store is never active and submit only counts the jobs it drops; pulled settings are handed over and applied.
#include "ui/cloud_store.hpp"

#include <mutex>

#include "record/record.hpp"
#include "ui/audio/settings.hpp"

namespace ui::cloud_store {

std::atomic<cloud::Cloud*> CLOUD{nullptr};

bool active() { return false; }
bool on() { return false; }
namespace {
std::atomic<uint64_t> SUBMITTED{0};
}

void submit(cloud::Job, bool) { SUBMITTED.fetch_add(1); }
uint64_t submitted() { return SUBMITTED.load(); }

namespace {

std::mutex& pulled_lock() {
    static std::mutex m;
    return m;
}
std::vector<std::pair<std::string, std::string>>& pulled() {
    static std::vector<std::pair<std::string, std::string>> p;
    return p;
}

template <class T>
void set_from(T& field, std::string_view value) {
    if (auto v = record::read<T>(value)) field = std::move(v.value());
}

}  // namespace

void add_pulled(std::vector<std::pair<std::string, std::string>> pairs) {
    std::lock_guard lock(pulled_lock());
    for (auto& p : pairs) pulled().push_back(std::move(p));
}

std::vector<std::pair<std::string, std::string>> take_pulled() {
    std::lock_guard lock(pulled_lock());
    return std::exchange(pulled(), {});
}

void apply_synced_audio(audio::Settings& s, std::string_view key, std::string_view value) {
    if (key == "keys") set_from(s.keys, value);
    else if (key == "hints_off") set_from(s.hints_off, value);
    else if (key == "anim_speed") set_from(s.anim_speed, value);
    else if (key == "walk_speed") set_from(s.walk_speed, value);
    else if (key == "scroll_speed") set_from(s.scroll_speed, value);
}

}  // namespace ui::cloud_store
