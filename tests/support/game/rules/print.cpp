// The rules' values as the tests print them.
#include <ostream>
#include <variant>

#include "game/rules/content/content.hpp"
#include "game/rules/items/equip.hpp"
#include "game/rules/magic/cast.hpp"
#include "game/rules/town/service.hpp"

namespace rules::content {

std::ostream& operator<<(std::ostream& os, UnitId u) { return os << "UnitId(" << u.id << ")"; }
std::ostream& operator<<(std::ostream& os, ItemId i) { return os << "ItemId(" << i.id << ")"; }

}  // namespace rules::content

namespace rules::items {

std::ostream& operator<<(std::ostream& os, EquipError e) { return os << name(e); }

}  // namespace rules::items

namespace rules::magic {

std::ostream& operator<<(std::ostream& os, const CastTarget& t) {
    if (const auto* a = std::get_if<Army>(&t)) return os << "Army(" << a->uid << ")";
    return os << "Own";
}

}  // namespace rules::magic

namespace rules::town {

std::ostream& operator<<(std::ostream& os, const ServiceError& e) { return os << e.debug(); }

}  // namespace rules::town
