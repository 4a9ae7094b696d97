// Stand-in for cloud::sync: the device side's interface and the report are whole; push, pull and refresh only list the cloud's saves and download fetches without storing, until the save sync comes.
// The save sync between this device and the account's cloud.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "cloud/api.hpp"
#include "cloud/select.hpp"
#include "wire/cloud/save.hpp"
#include "wire/cloud/synced.hpp"

namespace cloud::sync {

// One save of this device as the store lists it.
struct LocalSave {
    std::string path;
    std::string game;
    std::string map;
    std::string name;
    std::string device;
    std::uint64_t saved_at = 0;
    bool pinned = false;
    wire::cloud::SaveKind kind = wire::cloud::SaveKind::Manual;
};

// The device side of the sync; called from the worker's thread only.
class Local {
public:
    virtual ~Local() = default;
    virtual std::string device_id() = 0;
    virtual std::string device() = 0;
    virtual std::int64_t offset_secs() = 0;
    virtual std::uint64_t saves_per_device() = 0;
    virtual std::vector<LocalSave> saves() = 0;
    virtual std::optional<std::string> read(const std::string& path) = 0;
    virtual base::Result<std::string, std::string> store(const LocalSave& save, const std::string& bytes) = 0;
    virtual wire::cloud::Marks marks() = 0;
    virtual void set_marks(const wire::cloud::Marks& marks) = 0;
    virtual wire::cloud::SyncedSettings settings() = 0;
    virtual void set_settings(const wire::cloud::SyncedSettings& settings) = 0;
    virtual wire::cloud::HubList hub() = 0;
    virtual void set_hub_offer(const wire::cloud::HubList& list) = 0;
    virtual std::vector<wire::cloud::BenchReport> bench_pending() = 0;
    virtual void bench_sent(std::uint64_t at) = 0;
};

struct Report {
    std::vector<std::string> errors;
    std::vector<wire::cloud::SaveEntry> downloadable;
    std::vector<wire::cloud::SaveEntry> too_new;
    std::map<std::string, select::SaveState> states;
    std::uint64_t uploaded = 0;
    std::uint64_t deleted = 0;
    std::uint64_t used_bytes = 0;
    bool full = false;
};

api::Answer<Report> push(const api::Api& api, Local& local);
api::Answer<Report> pull(const api::Api& api, Local& local);
api::Answer<Report> refresh(const api::Api& api, Local& local);
// The local path the downloaded save now lies under.
api::Answer<std::string> download(const api::Api& api, Local& local, const std::string& key);

}  // namespace cloud::sync
