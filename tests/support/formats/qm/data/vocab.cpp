// The rule tables' vocabularies as the tests print them.
#include "formats/qm/data/vocab.hpp"

#include <ostream>

#include "formats/qm/data/items.hpp"
#include "formats/qm/data/mods.hpp"

namespace qm::data {

std::ostream& operator<<(std::ostream& os, Stat v) { return os << v.key(); }
std::ostream& operator<<(std::ostream& os, Nature v) { return os << detail::NATURE_NAMES[v]; }
std::ostream& operator<<(std::ostream& os, MagicKind v) { return os << detail::MAGIC_KIND_NAMES[v]; }
std::ostream& operator<<(std::ostream& os, MagicDirection v) { return os << detail::MAGIC_DIRECTION_NAMES[v]; }
std::ostream& operator<<(std::ostream& os, SpellTarget v) { return os << detail::SPELL_TARGET_NAMES[v]; }
std::ostream& operator<<(std::ostream& os, const Mods::Slot& s) {
    return os << "(" << s.first << ", " << s.second << ")";
}
std::ostream& operator<<(std::ostream& os, ArtefactType v) { return os << v.name(); }

}  // namespace qm::data
