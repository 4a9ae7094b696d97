// Refresh, pull and download: the sync's reading side.
#include <chrono>

#include "services/cloud/merge.hpp"
#include "services/cloud/pack.hpp"
#include "services/cloud/sync.hpp"
#include "core/digest/sha256.hpp"

namespace cloud::sync {

namespace {

std::uint64_t now_secs() {
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return s > 0 ? std::uint64_t(s) : 0;
}

std::string two(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A session save lands as a manual save named by its device and time of day.
std::string session_title(std::string_view device, std::uint64_t saved_at, std::int64_t offset) {
    constexpr std::int64_t DAY = 86400;
    std::int64_t s = (std::int64_t(saved_at % DAY) + offset % DAY) % DAY;
    if (s < 0) s += DAY;
    return "Продолжить (" + std::string(device) + ", " + two(s / 3600) + ":" + two(s / 60 % 60) + ")";
}

}  // namespace

api::Answer<Report> refresh(const api::Api& api, Local& local) {
    auto list = api.list_saves();
    if (!list) return base::err(std::move(list).error());
    const std::string own_id = local.device_id();
    const std::vector<Held> holding = held(local, local.saves());
    Report r;
    r.downloadable = downloadable(*list, own_id, holding);
    r.too_new = too_new(*list);
    r.used_bytes = list->used_bytes;
    return r;
}

api::Answer<Report> pull(const api::Api& api, Local& local) {
    auto report = refresh(api, local);
    if (!report) return report;
    auto marks = api.get_marks();
    if (!marks) return base::err(std::move(marks).error());
    local.set_marks(merge::merge_marks(local.marks(), *marks, now_secs()));
    auto settings = api.get_settings();
    if (!settings) return base::err(std::move(settings).error());
    local.set_settings(merge::merge_settings(local.settings(), *settings));
    auto hub = api.get_hub();
    if (!hub) return base::err(std::move(hub).error());
    // An empty list keeps an earlier offer.
    if (!hub->items.empty()) local.set_hub_offer(*hub);
    return report;
}

api::Answer<std::string> download(const api::Api& api, Local& local, const std::string& key) {
    const std::string own_id = local.device_id();
    auto got = api.get_save(key);
    if (!got) return base::err(std::move(got).error());
    const wire::cloud::SaveMeta& meta = got->meta;
    if (merge::newer_version(meta.morvek, VERSION))
        return base::err(api::CloudError(api::Refused{"a newer Morvek's save: update Morvek first"}));
    if (!own_id.empty() && own_id == meta.device_id)
        return base::err(api::CloudError(api::Refused{"this device's own save"}));
    auto bytes = pack::unpack(got->body);
    if (!bytes) return base::err(api::CloudError(api::BadAnswer{bytes.error()}));
    if (!meta.raw_sha256.empty()) {
        if (digest::sha256(*bytes) != meta.raw_sha256)
            return base::err(api::CloudError(api::BadAnswer{"the save's content differs from its raw hash"}));
        for (const Held& h : held(local, local.saves()))
            if (h.raw_sha256 == meta.raw_sha256) return h.save.path;
    }
    LocalSave save;
    save.game = meta.game;
    save.map = meta.map;
    save.device = meta.device;
    save.saved_at = meta.saved_at;
    save.pinned = meta.pinned;
    if (meta.kind == wire::cloud::SaveKind::Session) {
        save.name = session_title(meta.device, meta.saved_at, local.offset_secs());
        save.kind = wire::cloud::SaveKind::Manual;
    } else {
        save.name = meta.name;
        save.kind = meta.kind;
    }
    auto stored = local.store(save, *bytes);
    if (!stored) return base::err(api::CloudError(api::Refused{stored.error()}));
    return std::move(stored).value();
}

}  // namespace cloud::sync
