// A device side with no saves that keeps what it is given in memory.
#pragma once

#include <string>
#include <vector>

#include "services/cloud/sync.hpp"

namespace morvek_test::cloud {

class BlankLocal final : public ::cloud::sync::Local {
public:
    std::vector<std::string> stored;

    std::string device_id() override { return std::string(32, 'd'); }
    std::string device() override { return "test"; }
    std::int64_t offset_secs() override { return 0; }
    std::uint64_t saves_per_device() override { return 100; }
    std::vector<::cloud::sync::LocalSave> saves() override { return {}; }
    std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    base::Result<std::string, std::string> store(const ::cloud::sync::LocalSave&, const std::string& bytes) override {
        stored.push_back(bytes);
        return "/saves/manual/cloud-" + std::to_string(stored.size()) + ".mvsave";
    }
    wire::cloud::Marks marks() override { return {}; }
    void set_marks(const wire::cloud::Marks&) override {}
    wire::cloud::SyncedSettings settings() override { return {}; }
    void set_settings(const wire::cloud::SyncedSettings&) override {}
    wire::cloud::HubList hub() override { return {}; }
    void set_hub_offer(const wire::cloud::HubList&) override {}
    std::vector<wire::cloud::BenchReport> bench_pending() override { return {}; }
    void bench_sent(std::uint64_t) override {}
};

}  // namespace morvek_test::cloud
