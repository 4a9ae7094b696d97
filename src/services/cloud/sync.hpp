// The save sync between this device and the account's cloud: push keeps
// this device's newest saves in the cloud within its limits and sends the
// marks, settings, hub items and benchmark reports; refresh lists what may
// be downloaded; pull merges the cloud's marks and settings in; download
// brings one cloud save home. Run on the cloud worker's thread only; no
// state is kept between runs.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "services/cloud/api.hpp"
#include "services/cloud/select.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"
#include "program_version.hpp"

namespace cloud::sync {

// The program version every uploaded save carries.
inline constexpr std::string_view VERSION = morvek::VERSION;
// The account's caps when making room.
inline constexpr std::uint64_t MAX_SAVES = 400;
inline constexpr std::uint64_t MAX_BYTES = 20971520;

// One save of this device as the store lists it.
struct LocalSave {
    std::string path;  // full path; empty in a record handed to store
    std::string game;  // "qm", or the active mod's id
    std::string map;   // the save's map key
    std::string name;
    std::string device;  // where a downloaded save came from; empty for own saves
    std::uint64_t saved_at = 0;
    bool pinned = false;
    wire::cloud::SaveKind kind = wire::cloud::SaveKind::Manual;
    bool operator==(const LocalSave&) const = default;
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
    // The saves, or none when they cannot be known (no saves root yet, or
    // its folder does not list): not "no saves", so push deletes nothing.
    virtual std::optional<std::vector<LocalSave>> known_saves() { return saves(); }
    virtual std::optional<std::string> read(const std::string& path) = 0;
    // The file's size and modification time in nanoseconds, by which a run
    // keeps what it learnt of a save; none: the save is read every time.
    virtual std::optional<std::pair<std::uint64_t, std::int64_t>> stamp(const std::string&) { return std::nullopt; }
    // The written path, or an error text.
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

// A local save that could be read and packed. The packed body is kept
// only when this run had to read the save; otherwise it is packed again
// when it is uploaded.
struct Held {
    LocalSave save;
    std::string body;  // packed, or empty when known from earlier in the run
    std::string raw_sha256;
    std::string sha256;
    std::uint64_t size = 0;  // of the packed body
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

namespace detail {
// What this run learnt of each save by path: its stamp and hashes. Packing
// and hashing every save again made the exit's push overrun its time.
struct Known {
    std::pair<std::uint64_t, std::int64_t> stamp;
    std::string raw_sha256, sha256;
    std::uint64_t size = 0;
};
inline std::mutex KNOWN_LOCK;
inline std::unordered_map<std::string, Known> KNOWN;
}  // namespace detail

// The saves that read and pack, in the given order; the others are left
// out without a word. A save whose stamp this run has seen is not read.
std::vector<Held> held(Local& local, const std::vector<LocalSave>& saves);
// The packed body of a held save, read again when it was not kept; none
// when the save no longer reads as it did.
std::optional<std::string> body_of(Local& local, const Held& h);
// Other devices' saves this device can open and does not hold.
std::vector<wire::cloud::SaveEntry> downloadable(const wire::cloud::SaveList& list, std::string_view own_id,
                                                 const std::vector<Held>& held);
// Saves of a newer program version.
std::vector<wire::cloud::SaveEntry> too_new(const wire::cloud::SaveList& list);
// A failure of one save: recorded in the report (conflict, not found,
// refused, bad answer) so the run goes on, or handed back to end it.
std::optional<api::CloudError> one_save(Report& report, api::CloudError error);

}  // namespace cloud::sync
