#include "authoring/editor/find.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace editor::find {

namespace {

using validate::Place;

struct Field {
    std::string_view key;  // untranslated
    std::string text;
};

struct Record {
    Place place;
    uint32_t number = 0;
    std::string title;
    std::vector<Field> fields;
};

// A decimal number with an optional leading '+', within 32 bits.
std::optional<uint32_t> number_of(std::string_view t) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

template <class Ids>
std::string names_of(const std::vector<palette::Choice>& list, const Ids& ids, std::string_view kind) {
    std::string out;
    for (const auto id : ids) {
        if (id == 0) continue;
        if (!out.empty()) out += ", ";
        out += palette::Names::name(list, id, kind);
    }
    return out;
}

std::string collapsed(std::string_view text) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = ::text::next_utf8(text, i);
        if (search::unicode::is_white_space(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out.append(text.substr(at, i - at));
    }
    return out;
}

bool blank(std::string_view t) { return search::unicode::trim(t).empty(); }

std::vector<Record> records(const qm::qmm::Scenario& s, const palette::Names& names) {
    std::vector<Record> out;
    out.reserve(3 + s.buildings.size() + s.armies.size() + s.points.size() + s.events.size() + s.objects.size());
    static constexpr std::array<std::string_view, 3> CLASSES{"Knight", "Archmage", "Ranger"};
    for (uint32_t k = 0; k < 3; ++k)
        out.push_back({{Place::Kind::ClassStart, k}, 0, std::string(i18n::tr(CLASSES[k])), {}});
    for (uint32_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        std::array<uint8_t, 6> recruits{};
        for (size_t k = 0; k < 6; ++k) recruits[k] = b.barracks[k].unit;
        out.push_back({{Place::Kind::Building, i + 1},
                       i + 1,
                       b.name,
                       {{"type", palette::building_type_label(b.type_code)},
                        {"owner", b.owner_name},
                        {"garrison", troop_names(names, b.garrison)},
                        {"barracks", names_of(names.units, recruits, "Unit")},
                        {"goods", names_of(names.items, b.goods, "Item")},
                        {"spells", names_of(names.spells, b.spells, "Spell")},
                        {"description", b.description}}});
    }
    for (uint32_t i = 0; i < s.armies.size(); ++i) {
        const auto& a = s.armies[i];
        std::string leader = a.leader_name;
        if (a.leader != 0) {
            if (!leader.empty()) leader += ", ";
            leader += palette::Names::name(names.units, a.leader, "Unit");
        }
        out.push_back({{Place::Kind::Army, i + 1},
                       i + 1,
                       a.name,
                       {{"leader", std::move(leader)},
                        {"troops", troop_names(names, a.troops)},
                        {"items", names_of(names.items, a.artefacts, "Item")},
                        {"description", a.description}}});
    }
    for (uint32_t i = 0; i < s.points.size(); ++i) out.push_back({{Place::Kind::Point, i + 1}, i + 1, {}, {}});
    for (uint32_t i = 0; i < s.events.size(); ++i) {
        const auto& e = s.events[i];
        out.push_back(
            {{Place::Kind::Event, i + 1}, i + 1, e.title_text(), {{"question", e.question}, {"message", e.message}}});
    }
    for (uint32_t i = 0; i < s.objects.size(); ++i) {
        const auto& o = s.objects[i];
        out.push_back(
            {{Place::Kind::Object, i},
             i + 1,
             i18n::fill(i18n::tr("{class}, picture {sprite}"),
                        {{"class", palette::object_class_label(o.object_class)}, {"sprite", unsigned(o.sprite)}}),
             {}});
    }
    return out;
}

Hit hit_of(const Record& r, std::optional<search::ByteRange> range, std::optional<std::string> snippet) {
    Hit h{r.place, r.place.text(), std::move(snippet), std::nullopt};
    if (!r.title.empty()) {
        const size_t shift = h.label.size() + 2;
        h.label += ": " + r.title;
        if (range) h.range = search::ByteRange{range->start + shift, range->end + shift};
    }
    return h;
}

}  // namespace

std::string troop_names(const palette::Names& names, const std::array<qm::qmm::TroopSlot, 6>& slots) {
    std::array<uint8_t, 6> units{};
    for (size_t k = 0; k < 6; ++k) units[k] = slots[k].unit;
    return names_of(names.units, units, "Unit");
}

std::vector<Hit> find(const qm::qmm::Scenario& s, const palette::Names& names, std::string_view query) {
    // Each word once, in query order: a word repeated asks nothing more, and
    // a pasted page of text must not cost its length times every record.
    std::vector<std::string_view> words;
    std::unordered_set<std::string_view> seen;
    size_t start = std::string_view::npos;
    for (size_t i = 0;;) {
        const size_t at = i;
        const bool end = i == query.size();
        const bool space = !end && search::unicode::is_white_space(::text::next_utf8(query, i));
        if (end || space) {
            if (start != std::string_view::npos) {
                const std::string_view w = query.substr(start, at - start);
                if (seen.insert(w).second) words.push_back(w);
                start = std::string_view::npos;
            }
            if (end) break;
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    if (words.empty()) return {};
    std::string distinct;
    for (std::string_view w : words) {
        if (!distinct.empty()) distinct += ' ';
        distinct += w;
    }
    const std::string_view trimmed = search::unicode::trim(query);
    std::optional<uint32_t> id, plain;
    if (trimmed.front() == '#') id = number_of(search::unicode::trim(trimmed.substr(1)));
    else plain = number_of(trimmed);

    const auto all = records(s, names);
    std::vector<Hit> exact, other;
    if (id && *id != 0) {
        for (const auto& r : all)
            if (r.number == *id && exact.size() < MAX_HITS) exact.push_back(hit_of(r, std::nullopt, std::nullopt));
        return exact;
    }
    std::vector<std::string_view> texts;
    for (const auto& r : all) {
        if (exact.size() + other.size() >= MAX_HITS && !(plain && r.number == *plain)) continue;
        texts.clear();
        for (const auto& f : r.fields) texts.push_back(f.text);
        const std::string number = r.number != 0 ? std::to_string(r.number) : std::string();
        if (r.number != 0) texts.push_back(number);
        const auto m = search::matches(distinct, r.title, texts);
        if (!m) continue;
        std::optional<std::string> snippet;
        for (const auto& f : r.fields) {
            if (blank(f.text)) continue;
            const bool explains = std::any_of(words.begin(), words.end(), [&](std::string_view w) {
                return search::find(f.text, w) && !search::find(r.title, w);
            });
            if (!explains) continue;
            snippet = std::string(i18n::tr(f.key)) + ": " + collapsed(f.text);
            break;
        }
        const bool is_exact = plain && *plain != 0 && r.number == *plain && r.place.kind != Place::Kind::Object;
        (is_exact ? exact : other).push_back(hit_of(r, m->range, std::move(snippet)));
    }
    exact.insert(exact.end(), std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
    if (exact.size() > MAX_HITS) exact.resize(MAX_HITS);
    return exact;
}

}  // namespace editor::find
