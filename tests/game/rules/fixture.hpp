// Small contents for the rule tests, built from ini text in the source
// game's unit and item schema.
#pragma once

#include <string>
#include <string_view>

#include "formats/qm/data/items.hpp"
#include "formats/qm/data/units.hpp"
#include "game/rules/content/content.hpp"

namespace rules::test {

inline std::vector<qm::data::UnitDef> units_of(std::string_view ini) {
    return qm::data::parse_units(qm::text::ini::Ini::parse(ini)).value;
}
inline std::vector<qm::data::ArtefactDef> items_of(std::string_view ini) {
    return qm::data::parse_artefacts(qm::text::ini::Ini::parse(ini)).value;
}

// One unit section; the caller's lines are added after the required keys.
inline std::string unit_ini(int id, std::string_view name, std::string_view keys) {
    return "[" + std::to_string(id) + " " + std::string(name) + "]\nGlobalIndex=" + std::to_string(id) +
           "\nName=" + std::string(name) + "\nCostMultipler=100\nStartExpirience=25\nCost=40\n" + std::string(keys) +
           "\n";
}
inline std::string item_ini(int id, std::string_view type, std::string_view keys) {
    return "[" + std::to_string(id) + " item]\nGlobalIndex=" + std::to_string(id) + "\nName=item " +
           std::to_string(id) + "\nIcon=i\nType=" + std::string(type) + "\nCost=10\n" + std::string(keys) + "\n";
}

inline content::Content content_of(std::string_view units, std::string_view items = "") {
    return content::Content(units_of(units), items_of(items), {}, qm::data::GlobalOptions{},
                            formation::Formation{true, 6});
}

}  // namespace rules::test
