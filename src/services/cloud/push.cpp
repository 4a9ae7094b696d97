// Push: the cloud holds this device's chosen saves, then its marks,
// settings, hub items and finished benchmark reports.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "services/cloud/merge.hpp"
#include "services/cloud/sync.hpp"

namespace cloud::sync {

namespace {

using wire::cloud::SaveEntry;

std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

api::CloudError refused(std::string text) { return api::CloudError(api::Refused{std::move(text)}); }

}  // namespace

api::Answer<Report> push(const api::Api& api, Local& local) {
    const std::string own_id = local.device_id();
    if (own_id.empty()) return base::err(refused("this device has no id"));

    auto listed = api.list_saves();
    if (!listed) return base::err(std::move(listed).error());
    const wire::cloud::SaveList& list = *listed;
    Report report;
    report.used_bytes = list.used_bytes;

    // Saves that cannot be known count as one that did not read: nothing of
    // this device's is deleted for them.
    const std::optional<std::vector<LocalSave>> known = local.known_saves();
    const std::vector<LocalSave> saves = known.value_or(std::vector<LocalSave>{});
    const std::vector<Held> holding = held(local, saves);
    const bool some_unread = !known || holding.size() < saves.size();

    std::vector<const SaveEntry*> mine;
    std::uint64_t own_newer = 0, own_count = 0, all_count = list.saves.size(), kept_bytes = 0;
    for (const SaveEntry& e : list.saves) {
        const bool own = e.meta.device_id == own_id;
        const bool newer = merge::newer_version(e.meta.morvek, VERSION);
        if (own) ++own_count;
        if (own && newer) ++own_newer;
        if (own && !newer) mine.push_back(&e);
        else kept_bytes += e.meta.size;
    }

    const std::uint64_t per_device = local.saves_per_device();
    std::vector<select::Candidate> candidates;
    candidates.reserve(holding.size());
    for (const Held& h : holding)
        candidates.push_back({h.save.path, h.raw_sha256, h.save.saved_at, h.size, h.save.pinned, h.save.kind});
    const std::vector<std::string> chosen =
        select::choose(candidates, minus(per_device, own_newer), minus(MAX_BYTES, kept_bytes));

    std::unordered_set<std::string> chosen_paths(chosen.begin(), chosen.end());
    std::unordered_set<std::string> wanted, held_hashes;
    std::unordered_map<std::string, const Held*> by_path;
    for (const Held& h : holding) {
        held_hashes.insert(h.raw_sha256);
        by_path.emplace(h.save.path, &h);
        if (chosen_paths.count(h.save.path)) wanted.insert(h.raw_sha256);
    }

    std::unordered_set<std::string> in_cloud;
    std::vector<select::Spare> spares;
    std::vector<const SaveEntry*> stale;
    for (const SaveEntry* e : mine) {
        const std::string& h = e->meta.raw_sha256;
        if (some_unread) in_cloud.insert(h);
        else if (holding.empty()) stale.push_back(e);
        else if (!held_hashes.count(h) || in_cloud.count(h)) stale.push_back(e);
        else {
            in_cloud.insert(h);
            if (!wanted.count(h)) spares.push_back({e->id, h, e->meta.saved_at, e->meta.size});
        }
    }

    // Takes the counts down for a copy that is gone (deleted, or not found).
    const auto gone = [&](std::uint64_t size) {
        own_count = minus(own_count, 1);
        all_count = minus(all_count, 1);
        report.used_bytes = minus(report.used_bytes, size);
    };

    for (const SaveEntry* e : stale) {
        auto d = api.delete_save(e->id);
        if (d || d.error().is<api::NotFound>()) {
            if (d) ++report.deleted;
            gone(e->meta.size);
            continue;
        }
        if (auto end = one_save(report, std::move(d).error())) return base::err(std::move(*end));
    }

    for (const std::string& path : chosen) {
        auto found = by_path.find(path);
        if (found == by_path.end()) continue;
        const Held& h = *found->second;
        if (in_cloud.count(h.raw_sha256)) continue;
        // Known from earlier in the run: packed again, and left out when it
        // changed meanwhile (the next run sees its new content).
        const std::optional<std::string> body = body_of(local, h);
        if (!body) continue;

        const select::Usage usage{own_count, per_device, all_count, MAX_SAVES, report.used_bytes, MAX_BYTES};
        const auto room = select::make_room(spares, usage, h.size);
        if (!room) {
            report.full = true;
            break;
        }
        bool stopped = false;
        for (const select::Spare& s : *room) {
            auto d = api.delete_save(s.key);
            if (d || d.error().is<api::NotFound>()) {
                if (d) ++report.deleted;
                in_cloud.erase(s.raw_sha256);
                gone(s.size);
                std::erase_if(spares, [&](const select::Spare& x) { return x.key == s.key; });
                continue;
            }
            if (auto end = one_save(report, std::move(d).error())) return base::err(std::move(*end));
            stopped = true;
            break;
        }
        if (stopped) break;

        wire::cloud::SaveMeta meta;
        meta.schema = 1;
        meta.game = h.save.game;
        meta.map = h.save.map;
        meta.kind = h.save.kind;
        meta.name = h.save.name;
        meta.saved_at = h.save.saved_at;
        meta.pinned = h.save.pinned;
        meta.device_id = own_id;
        meta.device = local.device();
        meta.morvek = std::string(VERSION);
        meta.size = h.size;
        meta.sha256 = h.sha256;
        meta.raw_sha256 = h.raw_sha256;
        auto put = api.put_save(meta, *body);
        if (put) {
            ++report.uploaded;
            in_cloud.insert(h.raw_sha256);
            ++own_count;
            ++all_count;
            report.used_bytes = put->used_bytes;
            continue;
        }
        if (put.error().is<api::Full>()) {
            report.full = true;
            break;
        }
        if (auto end = one_save(report, std::move(put).error())) return base::err(std::move(*end));
    }

    if (!report.full) {
        auto marks = api.put_marks(local.marks());
        if (!marks) return base::err(std::move(marks).error());
        local.set_marks(*marks);
        auto settings = api.put_settings(local.settings());
        if (!settings) return base::err(std::move(settings).error());
        local.set_settings(*settings);
        const wire::cloud::HubList hub = local.hub();
        if (!hub.items.empty())
            if (auto put = api.put_hub(hub); !put) return base::err(std::move(put).error());
        for (const wire::cloud::BenchReport& b : local.bench_pending()) {
            if (auto sent = api.post_bench(b); !sent) return base::err(std::move(sent).error());
            local.bench_sent(b.at);
        }
    }

    for (const Held& h : holding) {
        select::SaveState state = select::SaveState::LocalOnly;
        if (in_cloud.count(h.raw_sha256)) state = select::SaveState::InCloud;
        else if (chosen_paths.count(h.save.path)) state = select::SaveState::Waiting;
        report.states[h.save.path] = state;
    }
    report.downloadable = downloadable(list, own_id, holding);
    report.too_new = too_new(list);
    return report;
}

}  // namespace cloud::sync
