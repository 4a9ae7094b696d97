#include "ui/screens/cloud_view/tab.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "services/remote_config/config.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/cloud_view/view.hpp"

namespace ui::cloud_view {

namespace {

using wire::cloud::SaveEntry;
using wire::cloud::SaveKind;

SaveEntry sample(std::string key, std::string device_id, std::string device, std::string name, std::string map,
                 SaveKind kind, std::uint64_t saved_at, std::string morvek) {
    SaveEntry e;
    e.id = std::move(key);
    e.meta.schema = 1;
    e.meta.game = "qm";
    e.meta.device_id = std::move(device_id);
    e.meta.device = std::move(device);
    e.meta.name = std::move(name);
    e.meta.map = std::move(map);
    e.meta.kind = kind;
    e.meta.saved_at = saved_at;
    e.meta.morvek = std::move(morvek);
    return e;
}

std::string title_of(const wire::cloud::SaveMeta& m) {
    if (!m.name.empty()) return m.name;
    switch (m.kind) {
        case SaveKind::Quick: return std::string(i18n::tr("Quick save"));
        case SaveKind::Session: return std::string(i18n::tr("Continue"));
        case SaveKind::Manual: break;
    }
    return std::string(i18n::tr("Private save"));
}

}  // namespace

std::vector<std::pair<SaveEntry, bool>> canned_entries() {
    return {
        {sample("phone-1", "b2c4", "телефон", "Перед осадой", "Пепельная Марка", SaveKind::Manual, 1700003600, "1.5.2"),
         false},
        {sample("phone-2", "b2c4", "телефон", "", "Тихая долина", SaveKind::Session, 1699900000, "1.5.2"), false},
        {sample("pc-1", "9f01", "ПК", "Поход на север", "Дорога в Сарн", SaveKind::Manual, 1699800000, "1.5.2"), false},
        {sample("newer-1", "9f01", "ПК", "Из будущего", "Пепельная Марка", SaveKind::Manual, 1700100000, "99.0.0"),
         true},
    };
}

std::vector<CloudLine> cloud_lines(const std::vector<SaveEntry>& downloadable, const std::vector<SaveEntry>& too_new) {
    std::vector<std::pair<const SaveEntry*, bool>> all;
    for (const SaveEntry& e : downloadable) all.emplace_back(&e, false);
    for (const SaveEntry& e : too_new) all.emplace_back(&e, true);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        if (a.first->meta.saved_at != b.first->meta.saved_at) return a.first->meta.saved_at > b.first->meta.saved_at;
        return a.first->id < b.first->id;
    });
    std::vector<std::string> devices;
    for (const auto& [e, _] : all)
        if (std::find(devices.begin(), devices.end(), e->meta.device_id) == devices.end())
            devices.push_back(e->meta.device_id);
    std::vector<CloudLine> lines;
    for (const std::string& id : devices) {
        bool head = false;
        for (const auto& [e, newer] : all) {
            if (e->meta.device_id != id) continue;
            if (!head) {
                const std::string& d = e->meta.device;
                lines.push_back(
                    DeviceLine{d.empty() ? std::string(i18n::tr("Another device")) : search::unicode::upper_first(d)});
                head = true;
            }
            lines.push_back(SaveLine{e->id, title_of(e->meta), e->meta.map, e->meta.saved_at, newer});
        }
    }
    return lines;
}

bool cloud_tab_shown() {
    if (staged()) return true;
    return remote_config::cloud_allowed() && cloud_store::has_account();
}

CloudTab cloud_tab(std::uint64_t seen) {
    CloudTab tab;
    if (auto scene = staged()) {
        if (*scene == "cloud-empty") return tab;
        if (*scene == "cloud-loading") {
            tab.loading = true;
            return tab;
        }
        if (*scene == "cloud-offline") {
            tab.offline = true;
            return tab;
        }
        std::vector<SaveEntry> down, newer;
        for (auto& [e, too] : canned_entries()) (too ? newer : down).push_back(e);
        tab.lines = cloud_lines(down, newer);
        if (*scene == "cloud-downloading") tab.downloading = "phone-1";
        return tab;
    }
    const std::optional<cloud::Shared> s = snapshot();
    if (!s) {
        tab.loading = true;
        return tab;
    }
    tab.lines = cloud_lines(s->downloadable, s->too_new);
    tab.downloading = s->downloading;
    tab.downloaded = s->downloaded;
    tab.download_failed = s->download_failed;
    if (s->refreshes == seen) {
        tab.offline = s->status == cloud::Status::Offline;
        tab.loading = s->status != cloud::Status::Offline && s->status != cloud::Status::Failed;
    }
    return tab;
}

}  // namespace ui::cloud_view
