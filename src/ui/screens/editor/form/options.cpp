#include "ui/screens/editor/form/options.hpp"

#include <algorithm>

#include "authoring/editor/events.hpp"
#include "authoring/editor/palette.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace ui::editor::form {

namespace {

using search::unicode::trim;

Options with_none() { return {{0, std::string(i18n::tr("(none)"))}}; }

Options named_list(const std::vector<::editor::palette::Choice>& list) {
    Options out = with_none();
    out.reserve(list.size() + 1);
    for (const auto& c : list) out.emplace_back(c.number, c.name + " (" + std::to_string(c.number) + ")");
    return out;
}

void add_events(Options& out, const qm::qmm::Scenario& s) {
    out.reserve(out.size() + s.events.size());
    // The type labels looked up once, not once an event.
    std::array<std::string, 6> kinds;
    for (uint8_t k = 0; k < 6; ++k) kinds[k] = ::editor::events::kind_label(k);
    for (size_t i = 0; i < s.events.size(); ++i) {
        const auto& e = s.events[i];
        const std::string& kind = kinds[std::min<uint8_t>(e.kind, 5)];
        const std::string text = e.title_text();
        const std::string_view title = trim(text);
        std::string label = "#" + std::to_string(i + 1);
        if (!title.empty()) label.append(" ").append(title);
        label.append(" (").append(kind).append(")");
        out.emplace_back(int64_t(i + 1), std::move(label));
    }
}

}  // namespace

std::string army_label(const qm::qmm::Scenario& s, uint32_t n) {
    std::string_view name;
    if (n >= 1 && n <= s.armies.size()) {
        const auto& a = s.armies[n - 1];
        name = trim(a.name);
        if (name.empty()) name = trim(a.leader_name);
    }
    const std::string word = name.empty() ? std::string(i18n::tr("army")) : std::string(name);
    return "#" + std::to_string(n) + " " + word;
}

Options army_options(const qm::qmm::Scenario& s) {
    Options out = with_none();
    const size_t n = std::min<size_t>(s.armies.size(), 255);
    out.reserve(n + 1);
    for (size_t i = 1; i <= n; ++i) out.emplace_back(int64_t(i), army_label(s, uint32_t(i)));
    return out;
}

Options unit_options(const ::editor::palette::Names& names) { return named_list(names.units); }
Options spell_options(const ::editor::palette::Names& names) { return named_list(names.spells); }
Options artefact_options(const ::editor::palette::Names& names) { return named_list(names.items); }

Options named_options(const qm::qmm::Scenario& s) {
    Options out = with_none();
    for (size_t i = 0; i < s.named_characters.size(); ++i)
        out.emplace_back(int64_t(i + 1), std::to_string(i + 1) + " " + s.named_characters[i].name);
    return out;
}

Options point_options(const qm::qmm::Scenario& s) {
    Options out = with_none();
    const std::string lantern(i18n::tr("lantern")), event_point(i18n::tr("event point"));
    for (const auto& p : s.points)
        out.emplace_back(p.id, "#" + std::to_string(p.id) + " " + (p.model == 8 ? lantern : event_point) + " (" +
                                   std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    return out;
}

Options building_options(const qm::qmm::Scenario& s) {
    Options out = with_none();
    out.reserve(s.buildings.size() + 1);
    for (size_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        const std::string_view name = trim(b.name);
        out.emplace_back(int64_t(i + 1),
                         "#" + std::to_string(i + 1) + " " +
                             (name.empty() ? ::editor::palette::building_type_label(b.type_code) : std::string(name)));
    }
    return out;
}

Options event_options_none(const qm::qmm::Scenario& s) {
    Options out = with_none();
    add_events(out, s);
    return out;
}

Options event_options(const qm::qmm::Scenario& s) {
    Options out;
    add_events(out, s);
    return out;
}

Options fixed(int64_t base, std::initializer_list<std::string_view> labels) {
    Options out;
    int64_t v = base;
    for (std::string_view l : labels) out.emplace_back(v++, std::string(i18n::tr(l)));
    return out;
}

Options groups(uint8_t first, uint8_t last) {
    Options out;
    for (uint32_t g = first; g <= last; ++g)
        out.emplace_back(int64_t(g), i18n::fill(i18n::tr("Group {n}"), {{"n", g + 1}}));
    return out;
}

Options portraits(const ::editor::palette::Names& names) {
    Options out;
    for (const auto& u : names.units)
        if (u.number < 200)
            out.emplace_back(u.number,
                             i18n::fill(i18n::tr("Portrait: {name} ({id})"), {{"name", u.name}, {"id", u.number}}));
    return out;
}

const std::string* label_of(const Options& options, int64_t value) {
    for (const auto& [v, l] : options)
        if (v == value) return &l;
    return nullptr;
}

}  // namespace ui::editor::form
