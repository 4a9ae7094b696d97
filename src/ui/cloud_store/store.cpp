// Stand-in for ui::cloud_store: pulled settings are handed over and applied; the store answers empty, until the device's cloud store comes.
#include "ui/cloud_store/store.hpp"

#include <mutex>

#include "cloud/account.hpp"
#include "platform/folders.hpp"
#include "record/record.hpp"
#include "remote_config/config.hpp"
#include "ui/audio/settings.hpp"

namespace ui::cloud_store {

std::optional<std::filesystem::path> cloud_dir() {
    auto app = platform::app_dir();
    if (!app) return std::nullopt;
    return *app / "cloud";
}

std::string Store::device_id() {
    auto dir = cloud_dir();
    if (!dir) return {};
    return cloud::account::device_id(*dir).value_or(std::string());
}
std::string Store::device() { return "телефон"; }
std::int64_t Store::offset_secs() { return 0; }
std::uint64_t Store::saves_per_device() { return remote_config::cloud_saves_per_device(); }
std::vector<cloud::sync::LocalSave> Store::saves() { return {}; }
std::optional<std::string> Store::read(const std::string&) { return std::nullopt; }
base::Result<std::string, std::string> Store::store(const cloud::sync::LocalSave&, const std::string&) {
    return base::err(std::string("this build does not keep cloud saves yet"));
}
wire::cloud::Marks Store::marks() { return {}; }
void Store::set_marks(const wire::cloud::Marks&) {}
wire::cloud::SyncedSettings Store::settings() { return {}; }
void Store::set_settings(const wire::cloud::SyncedSettings&) {}
wire::cloud::HubList Store::hub() { return {}; }
void Store::set_hub_offer(const wire::cloud::HubList&) {}
std::vector<wire::cloud::BenchReport> Store::bench_pending() { return {}; }
void Store::bench_sent(std::uint64_t) {}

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
