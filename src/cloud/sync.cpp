#include "cloud/sync.hpp"

#include <unordered_set>

#include "cloud/merge.hpp"
#include "cloud/pack.hpp"
#include "digest/sha256.hpp"

namespace cloud::sync {

std::vector<Held> held(Local& local, const std::vector<LocalSave>& saves) {
    std::vector<Held> out;
    out.reserve(saves.size());
    for (const LocalSave& s : saves) {
        std::optional<std::string> bytes = local.read(s.path);
        if (!bytes) continue;
        auto packed = pack::pack(*bytes);
        if (!packed) continue;
        Held h;
        h.save = s;
        h.raw_sha256 = digest::sha256(*bytes);
        h.sha256 = digest::sha256(*packed);
        h.body = std::move(packed).value();
        out.push_back(std::move(h));
    }
    return out;
}

std::vector<wire::cloud::SaveEntry> downloadable(const wire::cloud::SaveList& list, std::string_view own_id,
                                                 const std::vector<Held>& held) {
    std::unordered_set<std::string> hashes;
    for (const Held& h : held) hashes.insert(h.raw_sha256);
    std::vector<wire::cloud::SaveEntry> out;
    for (const auto& e : list.saves) {
        if (e.meta.device_id == own_id || merge::newer_version(e.meta.morvek, VERSION)) continue;
        if (!e.meta.raw_sha256.empty() && hashes.count(e.meta.raw_sha256)) continue;
        out.push_back(e);
    }
    return out;
}

std::vector<wire::cloud::SaveEntry> too_new(const wire::cloud::SaveList& list) {
    std::vector<wire::cloud::SaveEntry> out;
    for (const auto& e : list.saves)
        if (merge::newer_version(e.meta.morvek, VERSION)) out.push_back(e);
    return out;
}

std::optional<api::CloudError> one_save(Report& report, api::CloudError error) {
    if (error.is<api::Conflict>() || error.is<api::NotFound>() || error.is<api::Refused>() ||
        error.is<api::BadAnswer>()) {
        report.errors.push_back(error.text());
        return std::nullopt;
    }
    return error;
}

}  // namespace cloud::sync
