// The load screen's Cloud tab: the other devices' saves as book rows, the
// download of one, and the switch to the downloaded save when it lands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/screens/cloud_view/tab.hpp"
#include "ui/screens/saves/book.hpp"

namespace ui::saves {

std::vector<Row> cloud_rows(const cloud_view::CloudTab& tab, const std::optional<std::string>& downloading);
// The tab's message in place of rows.
std::string cloud_empty_text(const cloud_view::CloudTab& tab);
// The cloud save of a row, none for a device heading.
const cloud_view::SaveLine* cloud_save_at(const cloud_view::CloudTab& tab, size_t row);
// Queues the save's download and marks the screen as fetching it.
void start_download(LoadView& v, const std::string& key);
// A finished download shows the Private tab with the new save selected; a
// failed one says so.
void follow_download(LoadView& v, const cloud_view::CloudTab& tab, size_t per_page);
// Opens the Cloud tab and asks for a fresh list.
void open_cloud_tab(LoadView& v);

}  // namespace ui::saves
