// The scenario picker's list from made-up entries: names in any case and
// script, next-map links with loops, self-links, odd extensions and blanks,
// any widths, languages and base flags, and any stored choices. The list
// always ends, lists every chapter of a row once, and points only at real
// entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/driver/bytes.hpp"
#include "ui/screens/new_game/rows.hpp"

namespace {

using fuzz_driver::Bytes;

// A short text of pieces that sort, fold and match in telling ways.
std::string text(Bytes& b) {
    static const char* const PIECES[] = {"a", "B", "map", "Map", ".qmm", ".QMM", " ", "ё", "Ё", "x1", "", "tutorial"};
    std::string s;
    for (uint8_t k = b.take() % 4; k > 0; --k) s += PIECES[b.take() % 12];
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes b{data, size};
    std::vector<ui::ScenarioEntry> entries;
    for (size_t count = b.take() % 24; count > 0; --count) {
        qm::qmm::Scenario s;
        s.header.width = uint32_t(b.take()) * (b.take() % 3 == 0 ? 16777216u : 1u);
        s.header.scenario_kind = b.take() % 4;
        std::string name = text(b);
        s.texts = {text(b), text(b), text(b), text(b)};
        auto e = ui::entry_of(name, "/m/" + name, std::move(s), b.take() % 4);
        e.base_beside_mod = b.take() % 2;
        entries.push_back(std::move(e));
    }
    ui::new_game::Marks m;
    m.show = int8_t(b.take());
    m.order = int8_t(b.take());
    m.favourites = {text(b)};
    m.completed["none"] = {text(b)};
    ui::new_game::ListChoices ch;
    ch.show = ui::new_game::show_choice(m);
    ch.order = ui::new_game::order_choice(m);
    ch.lang = int8_t(b.take()) % 3;
    ch.tutorial = text(b);
    ch.base_open = b.take() % 2;
    const ui::new_game::Visible v = ui::new_game::build_list(entries, m, ch);
    if (v.main_rows > v.rows.size()) std::abort();
    for (const auto& r : v.rows) {
        if (r.folder) continue;
        if (r.group.index >= entries.size()) std::abort();
        for (size_t i = 0; i < r.group.chapters.size(); ++i) {
            if (r.group.chapters[i] >= entries.size()) std::abort();
            for (size_t j = 0; j < i; ++j)
                if (r.group.chapters[j] == r.group.chapters[i]) std::abort();
        }
    }
    if (auto pick = ui::new_game::pick_row(entries, v, text(b)); pick && *pick >= v.rows.size()) std::abort();
    if (ui::new_game::build_list(entries, m, ch).rows.size() != v.rows.size()) std::abort();
    return 0;
}
