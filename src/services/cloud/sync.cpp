#include "services/cloud/sync.hpp"

#include <unordered_set>

#include "services/cloud/merge.hpp"
#include "services/cloud/pack.hpp"
#include "core/digest/sha256.hpp"

namespace cloud::sync {

namespace {

std::optional<Held> read_held(Local& local, const LocalSave& s) {
    std::optional<std::string> bytes = local.read(s.path);
    if (!bytes) return std::nullopt;
    auto packed = pack::pack(*bytes);
    if (!packed) return std::nullopt;
    Held h;
    h.save = s;
    h.raw_sha256 = digest::sha256(*bytes);
    h.sha256 = digest::sha256(*packed);
    h.size = packed->size();
    h.body = std::move(packed).value();
    return h;
}

}  // namespace

std::vector<Held> held(Local& local, const std::vector<LocalSave>& saves) {
    std::vector<Held> out;
    out.reserve(saves.size());
    for (const LocalSave& s : saves) {
        const auto stamp = local.stamp(s.path);
        if (stamp) {
            std::lock_guard g(detail::KNOWN_LOCK);
            auto it = detail::KNOWN.find(s.path);
            if (it != detail::KNOWN.end() && it->second.stamp == *stamp) {
                out.push_back(Held{s, {}, it->second.raw_sha256, it->second.sha256, it->second.size});
                continue;
            }
        }
        std::optional<Held> h = read_held(local, s);
        if (!h) continue;
        if (stamp) {
            std::lock_guard g(detail::KNOWN_LOCK);
            detail::KNOWN[s.path] = detail::Known{*stamp, h->raw_sha256, h->sha256, h->size};
        }
        out.push_back(std::move(*h));
    }
    return out;
}

std::optional<std::string> body_of(Local& local, const Held& h) {
    if (!h.body.empty()) return h.body;
    std::optional<Held> again = read_held(local, h.save);
    if (!again || again->sha256 != h.sha256) return std::nullopt;
    return std::move(again->body);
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
