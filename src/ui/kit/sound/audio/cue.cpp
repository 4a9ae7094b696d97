#include "ui/kit/sound/audio/cue.hpp"

#include <array>

#include "formats/qm/data/items.hpp"

namespace ui::audio {

namespace {

constexpr std::array<const char*, CUE_KINDS> KEYS = {
    "InterfaceButtonDown", "InterfacePanelDown", "MainMenuPress", "MainMenuSelect-1", "InterfaceCastSpell",
    "Spell-Good",          "Spell-Evil",         "Global-Battle", "Global-Event-",    "Card-Move",
    "Unit-Upgrade",        "Battle-Fight",       "Battle-Shoot",  "Battle-Strike",    "Battle-Cure",
    "Battle-Bless",        "Battle-Sorcery",     "Item-",         "Item-Gold",        "BkgTriumph"};

bool has_payload(uint8_t kind) { return kind == uint8_t(CueKind::GlobalEvent) || kind == uint8_t(CueKind::Item); }

}  // namespace

std::string Cue::key() const {
    // Kinds past the table come from no screen; they are named, not read past.
    if (kind >= CUE_KINDS) return "Cue-" + std::to_string(kind);
    std::string k = KEYS[kind];
    if (kind == uint8_t(CueKind::GlobalEvent)) k += char('1' + variant % 3);
    if (kind == uint8_t(CueKind::Item)) {
        // A payload that is no item kind is taken as a plain item.
        const auto type = variant <= uint8_t(qm::data::ArtefactType::Item)
                              ? qm::data::ArtefactType(qm::data::ArtefactType::Value(variant))
                              : qm::data::ArtefactType(qm::data::ArtefactType::Item);
        k += type.name();
    }
    return k;
}

bool Cue::operator==(const Cue& other) const {
    return kind == other.kind && (!has_payload(kind) || variant == other.variant);
}

}  // namespace ui::audio
