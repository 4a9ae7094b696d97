#include "authoring/studio/shift_rows.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace studio {

using edit::Shift;

namespace {

std::optional<brush::ObjectRow> first_row(const std::string& text, std::size_t index) {
    auto rows = brush::object_rows(text);
    if (rows.empty()) return std::nullopt;
    rows.front().index = index;
    return rows.front();
}

}  // namespace

void shift_rows(std::vector<brush::ObjectRow>& rows, const Shift& shift) {
    if (shift.kind != edit::Kind::Object) return;
    const std::size_t i = shift.index;
    switch (shift.what) {
        case Shift::What::Removed:
            std::erase_if(rows, [&](const brush::ObjectRow& r) { return r.index == i; });
            for (brush::ObjectRow& r : rows)
                if (r.index > i) --r.index;
            break;
        case Shift::What::Added:
            for (brush::ObjectRow& r : brush::object_rows(shift.text)) {
                r.index += i;
                rows.push_back(std::move(r));
            }
            break;
        case Shift::What::Changed: {
            std::erase_if(rows, [&](const brush::ObjectRow& r) { return r.index == i; });
            if (auto row = first_row(shift.text, i)) {
                const auto at =
                    std::find_if(rows.begin(), rows.end(), [&](const brush::ObjectRow& r) { return r.index >= i; });
                rows.insert(at, std::move(*row));
            }
            break;
        }
    }
}

void shift_rows_changed(std::vector<brush::ObjectRow>& rows, const std::vector<Shift>& shifts) {
    std::map<std::size_t, std::optional<brush::ObjectRow>> notes;
    for (const Shift& s : shifts)
        if (s.what == Shift::What::Changed && s.kind == edit::Kind::Object) notes[s.index] = first_row(s.text, s.index);
    if (notes.empty()) return;
    std::vector<brush::ObjectRow> out;
    out.reserve(rows.size() + notes.size());
    for (brush::ObjectRow& r : rows) {
        auto it = notes.find(r.index);
        if (it == notes.end()) {
            out.push_back(std::move(r));
            continue;
        }
        if (it->second) out.push_back(std::move(*it->second));
        notes.erase(it);
    }
    for (auto& [index, row] : notes)
        if (row) out.push_back(std::move(*row));
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    rows = std::move(out);
}

}  // namespace studio
