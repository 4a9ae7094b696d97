// Which service tabs a location shows, and the refusals' texts.

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/world/location.hpp"

namespace rules::town {

namespace {

using K = world::LocationKind;
using Kind = ServiceError::Kind;

constexpr std::string_view TAB_NAMES[] = {"MainHall", "Barracks",  "Garrison", "Store",
                                          "Market",   "Sanctuary", "Tribute",  "Shipyard"};

struct KindText {
    std::string_view name;
    std::string_view message;
};
constexpr KindText KINDS[SERVICE_ERROR_KINDS] = {
    {"NotHere", "Not offered here."},
    {"CannotAfford", "You cannot afford it."},
    {"NotWounded", "Not wounded."},
    {"NotDead", "Alive and well."},
    {"SquadFull", "Your army is full."},
    {"GarrisonFull", "The garrison is full."},
    {"Hero", "The hero stays with his army."},
    {"Named", "A named hero stays with the army."},
    {"Dead", "A fallen unit cannot be left in a garrison!"},
    {"Unpaid", "Unpaid: {price} gold to take back."},
    {"AlreadyKnown", "Already in your book."},
    {"BookFull", "Your spell book is full."},
    {"NoSuchUnit", "Nobody there."},
    {"PackFull", "The pack is full."},
    {"NoSuchItem", "No such item."},
};

const KindText& text_of(Kind k) { return KINDS[static_cast<uint32_t>(k)]; }

bool players(const world::Location& l) { return std::holds_alternative<world::PlayerOwner>(l.owner); }

}  // namespace

std::string_view name(Tab t) { return TAB_NAMES[static_cast<uint8_t>(t)]; }

std::string ServiceError::debug() const {
    std::string out(text_of(kind).name);
    if (kind == Kind::Unpaid) out += "(" + std::to_string(price) + ")";
    return out;
}

std::string ServiceError::message() const {
    const std::string_view english = text_of(kind).message;
    if (kind == Kind::Unpaid) return i18n::fill(i18n::tr(english), {{"price", price}});
    return std::string(i18n::tr(english));
}

std::vector<Tab> tabs(const world::Location& l, const content::Content& c) {
    switch (l.kind) {
        case K::StoneBridge:
        case K::WoodenBridge:
        case K::Obelisk:
        case K::Camp: return {};
        case K::Shipyard: return {Tab::Shipyard};
        case K::Castle:
        case K::Fort:
        case K::Ruins:
            // A guard still holds it: only a friendly castle or fort opens.
            if (!l.cleared && !l.garrison.empty() && (l.attitude < 1 || l.kind == K::Ruins)) return {};
            break;
        default: break;
    }
    std::vector<Tab> out{Tab::Main};
    if (l.hires(c)) out.push_back(Tab::Barracks);
    if (players(l)) {
        if (l.kind == K::Castle || l.kind == K::Fort) out.push_back(Tab::Garrison);
        if (c.experimental.building_store && !l.treasure.empty()) out.push_back(Tab::Store);
    }
    if (l.shop) out.push_back(Tab::Market);
    if (!l.spells.empty()) out.push_back(Tab::Sanctuary);
    if (l.kind == K::Village) out.push_back(Tab::Tribute);
    return out;
}

std::optional<Tab> first_of(const std::vector<Tab>& tabs) {
    for (Tab t : tabs)
        if (t == Tab::Tribute || t == Tab::Shipyard) return t;
    if (tabs.empty()) return std::nullopt;
    return tabs.front();
}

std::optional<Tab> first_tab(const world::Location& l, const content::Content& c) { return first_of(tabs(l, c)); }

}  // namespace rules::town
