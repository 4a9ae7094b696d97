// The device's cloud store: the sync's view of this device (its saves, run
// marks, synced settings, installed hub items and benchmark reports) and the
// place where what comes from the cloud is stored. It keeps nothing itself:
// everything lives in files and in the hub offer's slot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/sync.hpp"
#include "ui/kit/reports/cloud_store/folder.hpp"
#include "ui/kit/reports/cloud_store/synced.hpp"
#include "services/wire/cloud/synced.hpp"

namespace ui::cloud_store {

// The name under which this device's uploads appear on other devices.
inline constexpr std::string_view DEVICE = "телефон";
// The largest save the store hands to the sync (the unpacked limit).
inline constexpr std::uintmax_t READ_CAP = 67108864;

class Store final : public cloud::sync::Local {
public:
    std::string device_id() override;
    std::string device() override;
    std::int64_t offset_secs() override;
    std::uint64_t saves_per_device() override;
    std::vector<cloud::sync::LocalSave> saves() override;
    std::optional<std::vector<cloud::sync::LocalSave>> known_saves() override;
    std::optional<std::string> read(const std::string& path) override;
    std::optional<std::pair<std::uint64_t, std::int64_t>> stamp(const std::string& path) override;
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

// "cloud-" and the 16 hex digits of the bytes' FNV-1a, with "-n" when
// taken: the name of a save that came from the cloud.
std::string pulled_name(std::string_view bytes, std::uint64_t n);

// The hub items of the account's other devices as the last pull brought
// them; none before any.
std::optional<wire::cloud::HubList> hub_offer();

}  // namespace ui::cloud_store
