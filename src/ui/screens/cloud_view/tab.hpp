// The load screen's Cloud tab: the other devices' cloud saves grouped by
// device, newest first, with the download under way and the last one done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/wire/cloud/save.hpp"

namespace ui::cloud_view {

struct DeviceLine {
    std::string name;
    bool operator==(const DeviceLine&) const = default;
};
struct SaveLine {
    std::string key;
    std::string title;
    std::string map;
    std::uint64_t saved_at = 0;
    bool too_new = false;
    bool operator==(const SaveLine&) const = default;
};
using CloudLine = std::variant<DeviceLine, SaveLine>;

struct CloudTab {
    std::vector<CloudLine> lines;
    std::optional<std::string> downloading;
    std::optional<std::pair<std::string, std::string>> downloaded;  // key, local path
    std::optional<std::string> download_failed;
    bool loading = false;
    bool offline = false;
};

bool cloud_tab_shown();
// `seen`: the worker's `refreshes` when the list was asked for.
CloudTab cloud_tab(std::uint64_t seen);
std::vector<CloudLine> cloud_lines(const std::vector<wire::cloud::SaveEntry>& downloadable,
                                   const std::vector<wire::cloud::SaveEntry>& too_new);
// The four sample saves of the tab's screenshot scenes; false: downloadable.
std::vector<std::pair<wire::cloud::SaveEntry, bool>> canned_entries();

}  // namespace ui::cloud_view
