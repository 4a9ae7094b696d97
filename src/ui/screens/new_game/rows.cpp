#include "ui/screens/new_game/rows.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_set>

#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"
#include "core/record/record.hpp"
#include "core/search/search.hpp"
#include "core/search/unicode.hpp"

namespace ui::new_game {

namespace {

// Eight bytes a step: the list checks every name each frame.
bool ascii(std::string_view s) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        any |= w;
    }
    for (; i < s.size(); ++i) any |= (unsigned char)s[i];
    return (any & 0x8080808080808080ull) == 0;
}

// Lower case by Unicode rules, with the common ASCII case done in place.
std::string lower(std::string_view s) {
    if (!ascii(s)) return search::unicode::lower(s);
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool ascii_graphic(char c) { return c > ' ' && c < 0x7f; }

// Names rarely carry white space: printable ASCII ends are answered here.
std::string_view trim(std::string_view s) {
    if (s.empty() || (ascii_graphic(s.front()) && ascii_graphic(s.back()))) return s;
    return search::unicode::trim(s);
}


}  // namespace

// The fifteen names of the source game's own map files are supplied by the
// owner from a licensed install; until then no map counts as the game's own.
std::vector<std::string> own_map_table() { return {}; }

const std::string_view SHOW_OPTIONS[SHOW_CHOICES] = {"All scenarios",  "Campaigns", "Single scenarios",
                                                     "The game's own", "Fan-made",  "Completed scenarios",
                                                     "Not completed",  "Favourites"};
const std::string_view ORDER_OPTIONS[ORDER_CHOICES] = {"As in the game", "Small maps first", "Large maps first",
                                                       "By name"};

int64_t show_choice(const Marks& m) { return m.show >= 0 && m.show < int64_t(SHOW_CHOICES) ? m.show : 0; }
int64_t order_choice(const Marks& m) { return m.order >= 0 && m.order < int64_t(ORDER_CHOICES) ? m.order : 0; }
int64_t lang_choice(const Marks& m, bool russian) {
    if (m.lang && *m.lang >= 0 && *m.lang < int64_t(LANG_CHOICES)) return *m.lang;
    return russian ? 1 : 2;
}

bool listed(const std::vector<std::string>& names, std::string_view name) {
    if (names.empty()) return false;
    const std::string want = lower(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return lower(n) == want; });
}

uint32_t list_key(std::string_view name, uint32_t width, std::string_view tutorial) {
    const std::string_view t = trim(tutorial);
    if (!t.empty() && lower(name).find(lower(t)) != std::string::npos) return 0;
    return width;
}

namespace {

// What the facts compare names with, lower-cased once per list.
struct NameSets {
    std::unordered_set<std::string> own, favourites, completed;
    bool any_marks = false;
    NameSets(const Marks& m, std::optional<std::string_view> mod) : any_marks(!m.records.maps.empty()) {
        for (const std::string& n : OWN_MAPS.slot()) own.insert(lower(n));
        for (const std::string& n : m.favourites) favourites.insert(lower(n));
        const auto done = m.completed.find(std::string(mod.value_or("none")));
        if (done != m.completed.end())
            for (const std::string& n : done->second) completed.insert(lower(n));
    }
    static bool has(const std::unordered_set<std::string>& set, std::string_view name) {
        return !set.empty() && set.count(lower(name));
    }
};

Facts facts_with(const std::vector<ScenarioEntry>& entries, const Group& row, const Marks& marks,
                 const NameSets& sets) {
    const ScenarioEntry& r = entries.at(row.index);
    Facts f;
    f.campaign = !row.chapters.empty();
    if (sets.any_marks) {
        if (f.campaign) {
            std::vector<std::string> names;
            names.reserve(row.chapters.size());
            for (size_t c : row.chapters) names.push_back(entries[c].map_name);
            if (const auto* m = marks.records.campaign(names)) f.mark = *m;
        } else if (const auto* m = marks.records.get(r.map_name)) {
            f.mark = *m;
        }
    }
    f.own = NameSets::has(sets.own, r.map_name);
    const ScenarioEntry& last = f.campaign ? entries[row.chapters.back()] : r;
    f.completed = NameSets::has(sets.completed, last.map_name);
    f.favourite = NameSets::has(sets.favourites, r.map_name);
    f.lang = r.lang;
    if (f.lang == LANG_UNKNOWN)
        for (size_t c : row.chapters)
            if (entries[c].lang != LANG_UNKNOWN) {
                f.lang = entries[c].lang;
                break;
            }
    f.width = r.width();
    const std::string_view campaign = trim(r.campaign());
    if (f.campaign && !campaign.empty()) f.title = std::string(campaign);
    else if (!trim(r.title).empty()) f.title = r.title;
    else f.title = r.map_name;
    return f;
}

}  // namespace

Facts facts_of(const std::vector<ScenarioEntry>& entries, const Group& row, const Marks& marks,
               std::optional<std::string_view> mod) {
    return facts_with(entries, row, marks, NameSets(marks, mod));
}

bool keeps(int64_t show, int64_t lang, const Facts& f) {
    bool shown = true;
    switch (show) {
        case 0: break;
        case 1: shown = f.campaign; break;
        case 2: shown = !f.campaign; break;
        case 3: shown = f.own; break;
        case 4: shown = !f.own; break;
        case 5: shown = f.completed; break;
        case 6: shown = !f.completed; break;
        default: shown = f.favourite; break;
    }
    if (!shown) return false;
    if (f.lang == LANG_UNKNOWN || lang == 0) return true;
    return lang == 2 ? f.lang == LANG_EN : f.lang == LANG_RU;
}

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names compared with ASCII letter case folded; names with other letters
// are lower-cased whole beforehand, so both sides fold the same way.
struct FoldHash {
    // Eight bytes a step with bit 5 set in each: names equal but for ASCII
    // letter case hash alike.
    size_t operator()(std::string_view s) const {
        uint64_t h = 0x9e3779b97f4a7c15ull ^ s.size();
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ (w | 0x2020202020202020ull)) * 0xff51afd7ed558ccdull;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        h = (h ^ (w | 0x2020202020202020ull)) * 0xc4ceb9fe1a85ec53ull;
        return size_t(h ^ (h >> 32));
    }
};
struct FoldEq {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
        return true;
    }
};

// The first entry of each folded name: open addressing in one flat table,
// filled in list order so an earlier entry keeps its name.
class FirstByName {
public:
    explicit FirstByName(const std::vector<ScenarioEntry>& entries) {
        size_t cap = 16;
        while (cap < entries.size() * 2) cap *= 2;
        slots_.assign(cap, EMPTY);
        keys_.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string& n = entries[i].map_name;
            keys_.push_back(ascii(n) ? std::string_view(n)
                                     : std::string_view(lowered_.emplace_back(search::unicode::lower(n))));
            size_t at = FoldHash()(keys_[i]) & (cap - 1);
            while (slots_[at] != EMPTY && !FoldEq()(keys_[slots_[at]], keys_[i])) at = (at + 1) & (cap - 1);
            if (slots_[at] == EMPTY) slots_[at] = uint32_t(i);
        }
    }
    // The name must be folded as the keys are.
    std::optional<size_t> find(std::string_view name) const {
        const size_t cap = slots_.size();
        for (size_t at = FoldHash()(name) & (cap - 1); slots_[at] != EMPTY; at = (at + 1) & (cap - 1))
            if (FoldEq()(keys_[slots_[at]], name)) return slots_[at];
        return std::nullopt;
    }

private:
    static constexpr uint32_t EMPTY = UINT32_MAX;
    std::deque<std::string> lowered_;  // stable places for the folded names
    std::vector<std::string_view> keys_;
    std::vector<uint32_t> slots_;
};

}  // namespace

std::vector<Group> group_entries(const std::vector<ScenarioEntry>& entries) {
    std::vector<Group> rows;
    rows.reserve(entries.size());
    // Made at the first campaign: a list of single maps needs no names.
    std::optional<FirstByName> first;
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint8_t role = entries[i].role();
        if (role == 2) continue;
        Group g{i, {}};
        if (role == 1) {
            if (!first) first.emplace(entries);
            g.chapters.reserve(8);
            g.chapters.push_back(i);
            for (size_t at = i;;) {
                std::string_view next = trim(entries[at].next_map());
                if (next.size() >= 4 && FoldEq()(next.substr(next.size() - 4), ".qmm")) next.remove_suffix(4);
                if (next.empty()) break;
                std::string folded;
                if (!ascii(next)) next = folded = search::unicode::lower(next);
                const std::optional<size_t> found = first->find(next);
                if (!found) break;
                if (std::find(g.chapters.begin(), g.chapters.end(), *found) != g.chapters.end()) break;
                g.chapters.push_back(*found);
                at = *found;
            }
        }
        rows.push_back(std::move(g));
    }
    return rows;
}

std::vector<size_t> listed_chapters(const std::vector<ScenarioEntry>& entries, const Group& row) {
    if (row.chapters.empty()) return {};
    // A campaign named as its first map's title has nothing to list under it.
    const ScenarioEntry& r = entries[row.index];
    if (trim(r.campaign()) == trim(r.title)) return {};
    return row.chapters;
}

Visible build_list(const std::vector<ScenarioEntry>& entries, const Marks& marks, const ListChoices& ch) {
    std::vector<Group> groups = group_entries(entries);
    std::vector<uint32_t> keys(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        const ScenarioEntry& e = entries[groups[i].index];
        keys[i] = list_key(e.map_name, e.width(), ch.tutorial);
    }
    std::vector<size_t> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });

    const NameSets sets(marks, ch.mod);
    std::vector<Row> main, base;
    main.reserve(groups.size());
    for (size_t i : order) {
        const Group& g = groups[i];
        bool all_base = entries[g.index].base_beside_mod;
        for (size_t c : g.chapters) all_base = all_base && entries[c].base_beside_mod;
        Row row{false, all_base, g, facts_with(entries, g, marks, sets)};
        if (!keeps(ch.show, ch.lang, row.facts)) continue;
        (all_base ? base : main).push_back(std::move(row));
    }
    const auto sort_part = [&](std::vector<Row>& rows) {
        if (ch.order == 1 || ch.order == 2) {
            std::vector<Row> singles, campaigns;
            for (Row& r : rows) (r.facts.campaign ? campaigns : singles).push_back(std::move(r));
            const bool up = ch.order == 1;
            std::stable_sort(singles.begin(), singles.end(), [up](const Row& a, const Row& b) {
                return up ? a.facts.width < b.facts.width : a.facts.width > b.facts.width;
            });
            rows = std::move(singles);
            for (Row& r : campaigns) rows.push_back(std::move(r));
        } else if (ch.order == 3) {
            std::vector<std::pair<std::string, size_t>> names(rows.size());
            for (size_t i = 0; i < rows.size(); ++i) names[i] = {search::fold(rows[i].facts.title), i};
            std::stable_sort(names.begin(), names.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<Row> sorted;
            sorted.reserve(rows.size());
            for (const auto& n : names) sorted.push_back(std::move(rows[n.second]));
            rows = std::move(sorted);
        }
    };
    sort_part(main);
    sort_part(base);
    Visible v;
    v.main_rows = main.size();
    v.rows = std::move(main);
    if (!base.empty()) {
        v.folder = true;
        Row folder;
        folder.folder = true;
        v.rows.push_back(std::move(folder));
        if (ch.base_open)
            for (Row& r : base) v.rows.push_back(std::move(r));
    }
    return v;
}

std::optional<size_t> pick_row(const std::vector<ScenarioEntry>& entries, const Visible& list, std::string_view name) {
    const std::string want = lower(name);
    const auto each = [&](auto&& test) -> std::optional<size_t> {
        for (size_t i = 0; i < list.rows.size(); ++i) {
            const Row& r = list.rows[i];
            if (r.folder) continue;
            if (test(entries[r.group.index].map_name)) return i;
            for (size_t c : r.group.chapters)
                if (test(entries[c].map_name)) return i;
        }
        return std::nullopt;
    };
    if (auto exact = each([&](const std::string& n) { return lower(n) == want; })) return exact;
    return each([&](const std::string& n) { return lower(n).starts_with(want); });
}

bool settings_writable() {
    const auto path = language::settings_path();
    if (!path) return true;
    auto bytes = platform::read_file(*path);
    if (!bytes) return true;  // absent, or unreadable: the save says why
    auto tree = record::read<record::Value>(*bytes);
    if (tree && tree->is_object()) return true;
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        diag::log("settings: " + path->string() + " does not parse; the new-game choices are kept for this run only");
    return false;
}

Marks load_marks() {
    const language::Settings s = language::Settings::load();
    Marks m;
    m.lang = s.scenario_lang;
    m.favourites = s.favourite_scenarios;
    m.completed = s.completed_by_mod;
    m.show = s.scenario_show;
    m.order = s.scenario_order;
    m.records = rules::marks::Records::load();
    return m;
}

void keep_marks(const Marks& marks) {
    // The check runs under the settings file's lock: no other write comes between it and this one.
    language::update([&](language::Settings& s) {
        if (!settings_writable()) return false;
        s.scenario_lang = marks.lang;
        s.favourite_scenarios = marks.favourites;
        s.scenario_show = marks.show;
        s.scenario_order = marks.order;
        return true;
    });
    MARKS.slot() = marks;
}

void keep_rules(const rules::content::ExperimentalRules& rules) {
    language::update([&](language::Settings& s) {
        if (s.experimental_rules == rules || !settings_writable()) return false;
        s.experimental_rules = rules;
        return true;
    });
}

}  // namespace ui::new_game
