#include "ui/screens/saves/cloud_tab.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/cloud_view/view.hpp"

namespace ui::saves {

std::vector<Row> cloud_rows(const cloud_view::CloudTab& tab, const std::optional<std::string>& downloading) {
    std::vector<Row> rows;
    for (const cloud_view::CloudLine& line : tab.lines) {
        Row r;
        if (const auto* d = std::get_if<cloud_view::DeviceLine>(&line)) {
            r.name = d->name;
            r.fixed = true;
            rows.push_back(std::move(r));
            continue;
        }
        const auto& s = std::get<cloud_view::SaveLine>(line);
        r.name = s.title;
        r.detail = s.map;
        const bool fetching = s.key == downloading || s.key == tab.downloading;
        if (s.too_new) r.stamp = i18n::tr("Needs a newer version");
        else if (fetching) r.stamp = i18n::tr("Downloading the save…");
        else r.stamp = time_line(s.saved_at);
        r.dim = fetching && !s.too_new;
        r.fixed = s.too_new;
        r.badge = Badge::Cloud;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string cloud_empty_text(const cloud_view::CloudTab& tab) {
    if (tab.loading) return std::string(i18n::tr("Reading the list…"));
    if (tab.offline) return std::string(i18n::tr("No link to the cloud"));
    return std::string(i18n::tr("No saves on other devices that are not here"));
}

const cloud_view::SaveLine* cloud_save_at(const cloud_view::CloudTab& tab, size_t row) {
    if (row >= tab.lines.size()) return nullptr;
    return std::get_if<cloud_view::SaveLine>(&tab.lines[row]);
}

void start_download(LoadView& v, const std::string& key) {
    cloud_store::submit(cloud::Job(cloud::Job::Download{key}), false);
    v.downloading = key;
}

void follow_download(LoadView& v, const cloud_view::CloudTab& tab, size_t per_page) {
    if (!v.downloading) return;
    if (tab.downloaded && tab.downloaded->first == *v.downloading) {
        const std::string path = tab.downloaded->second;
        v.downloading.reset();
        v.cloud = false;
        v.tab = rules::save::SaveKind::Manual;
        v.refresh();
        for (size_t i = 0; i < v.saves.size(); ++i)
            if (v.saves[i].path == path) {
                v.selected = i;
                v.first = i - std::min(i, per_page ? per_page - 1 : 0);
                break;
            }
    } else if (tab.download_failed && *tab.download_failed == *v.downloading) {
        v.downloading.reset();
        v.cloud_notice = std::string(i18n::tr("The save did not download. Try again later."));
    }
}

void open_cloud_tab(LoadView& v) {
    v.cloud = true;
    const std::optional<cloud::Shared> s = cloud_view::snapshot();
    v.cloud_serial = s ? s->refreshes : 0;
    v.first = v.selected = 0;
    cloud_store::submit(cloud::Job(cloud::Job::Refresh{}), false);
    v.refresh();
}

}  // namespace ui::saves
