// Helpers shared by the table readers that key their rows by GlobalIndex.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm::data {

// Room for a row per section, as in the usual table; readers hand back
// the spare room once done. Capped so a file of many small non-row
// sections does not reserve far more than it reads.
template <class Row>
void reserve_rows(std::vector<Row>& rows, size_t sections) {
    rows.reserve(std::min<size_t>(sections, 4096));
}

// Drops every row that a later row with the same global_index replaces;
// the survivors keep their order.
template <class Row>
void keep_last_of_each_id(std::vector<Row>& rows) {
    // Tables usually count their ids up; then no row replaces another.
    bool rising = true;
    for (size_t i = 1; i < rows.size() && rising; ++i) rising = rows[i - 1].global_index < rows[i].global_index;
    if (rising) return;
    // Sorted by id, then by position: the last of each run survives.
    std::vector<std::pair<uint32_t, size_t>> by_id;
    by_id.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) by_id.emplace_back(rows[i].global_index, i);
    std::sort(by_id.begin(), by_id.end());
    std::vector<bool> keep(rows.size(), false);
    for (size_t k = 0; k < by_id.size(); ++k)
        if (k + 1 == by_id.size() || by_id[k + 1].first != by_id[k].first) keep[by_id[k].second] = true;
    size_t w = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (keep[i]) {
            if (w != i) rows[w] = std::move(rows[i]);
            ++w;
        }
    rows.resize(w);
}

}  // namespace qm::data
