#include "authoring/editor/settings.hpp"

namespace editor::command {

Settings settings_of(const qm::qmm::Scenario& s) { return {s.texts, s.named_characters, s.header}; }

void put_settings(qm::qmm::Scenario& s, Settings settings) {
    s.texts = std::move(settings.texts);
    s.named_characters = std::move(settings.named_characters);
    s.header = settings.header;
}

}  // namespace editor::command
