// The choice lists of the editor's pickers, labelled the way the map's data
// is shown to the mapmaker: armies, units, named characters, points, spells,
// artefacts, buildings and events, and the fixed lists of the forms. Every
// list but the army label starts with (0, "(none)").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/screens/editor/form/form.hpp"

namespace editor::palette {
struct Names;
}
namespace qm::qmm {
struct Scenario;
}

namespace ui::editor::form {

// "#{n} {name}": the army's name, else its leader's, else "army".
std::string army_label(const qm::qmm::Scenario& s, uint32_t n);
Options army_options(const qm::qmm::Scenario& s);
Options unit_options(const ::editor::palette::Names& names);
Options spell_options(const ::editor::palette::Names& names);
Options artefact_options(const ::editor::palette::Names& names);
Options named_options(const qm::qmm::Scenario& s);
// By the point's own number byte: "#{number} {kind} ({x}, {y})".
Options point_options(const qm::qmm::Scenario& s);
Options building_options(const qm::qmm::Scenario& s);
// "#{n} {title} ({kind})".
Options event_options_none(const qm::qmm::Scenario& s);
// The same without the leading "(none)".
Options event_options(const qm::qmm::Scenario& s);

// Fixed texts, translated, valued from `base` on.
Options fixed(int64_t base, std::initializer_list<std::string_view> labels);
// "Group {n}" for the groups first .. last, n = group + 1.
Options groups(uint8_t first, uint8_t last);
// "Portrait: {name} ({id})" for the units numbered below 200.
Options portraits(const ::editor::palette::Names& names);
// The label of the option with that value, or none.
const std::string* label_of(const Options& options, int64_t value);

}  // namespace ui::editor::form
