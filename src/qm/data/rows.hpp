// Helpers shared by the table readers that key their rows by GlobalIndex.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qm::data {

// Drops every row that a later row with the same global_index replaces;
// the survivors keep their order.
template <class Row>
void keep_last_of_each_id(std::vector<Row>& rows) {
    std::unordered_set<uint32_t> seen;
    std::vector<bool> keep(rows.size(), false);
    for (size_t i = rows.size(); i-- > 0;) keep[i] = seen.insert(rows[i].global_index).second;
    size_t w = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (keep[i]) {
            if (w != i) rows[w] = std::move(rows[i]);
            ++w;
        }
    rows.resize(w);
}

}  // namespace qm::data
