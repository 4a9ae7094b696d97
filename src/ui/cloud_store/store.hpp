// Stand-in for ui::cloud_store: the hand-over of pulled settings is real; the store answers empty and stores nothing, until the device's cloud store comes.
// The device's side of the cloud sync.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cloud/sync.hpp"

namespace ui::audio {
struct Settings;
}

namespace ui::cloud_store {

// The program's data folder joined with "cloud"; none without a data folder.
std::optional<std::filesystem::path> cloud_dir();

class Store final : public cloud::sync::Local {
public:
    std::string device_id() override;
    std::string device() override;
    std::int64_t offset_secs() override;
    std::uint64_t saves_per_device() override;
    std::vector<cloud::sync::LocalSave> saves() override;
    std::optional<std::string> read(const std::string& path) override;
    base::Result<std::string, std::string> store(const cloud::sync::LocalSave& save, const std::string& bytes) override;
    wire::cloud::Marks marks() override;
    void set_marks(const wire::cloud::Marks& marks) override;
    wire::cloud::SyncedSettings settings() override;
    void set_settings(const wire::cloud::SyncedSettings& settings) override;
    wire::cloud::HubList hub() override;
    void set_hub_offer(const wire::cloud::HubList& list) override;
    std::vector<wire::cloud::BenchReport> bench_pending() override;
    void bench_sent(std::uint64_t at) override;
};

// Setting pairs (key, value as JSON text) the worker pulled, handed to the
// main thread: the worker adds, take_pulled empties.
void add_pulled(std::vector<std::pair<std::string, std::string>> pairs);
std::vector<std::pair<std::string, std::string>> take_pulled();

// Sets one synced setting from its JSON text ("keys", "hints_off",
// "anim_speed", "walk_speed", "scroll_speed"); other keys and values that do
// not read change nothing.
void apply_synced_audio(audio::Settings& settings, std::string_view key, std::string_view value);

}  // namespace ui::cloud_store
