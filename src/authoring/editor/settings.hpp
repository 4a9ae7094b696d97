// A map's settings as one value: its four texts, the named characters and
// every header word that is not a list. Scenario settings edits and their
// undo steps carry it whole.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/qm/qmm/scenario.hpp"

namespace editor::command {

struct Settings {
    std::array<std::string, 4> texts;  // title, description, campaign name, next map file
    std::vector<qm::qmm::NamedCharacter> named_characters;
    qm::qmm::Header header;
    bool operator==(const Settings&) const = default;
};

Settings settings_of(const qm::qmm::Scenario& s);
void put_settings(qm::qmm::Scenario& s, Settings settings);

}  // namespace editor::command
