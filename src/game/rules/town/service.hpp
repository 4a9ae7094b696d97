// The service tabs of a building and the refusals of its services.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rules::content {
class Content;
}
namespace rules::world {
struct Location;
}

namespace rules::town {

// The values order the tab list.
enum class Tab : uint8_t { Main, Barracks, Garrison, Store, Market, Sanctuary, Tribute, Shipyard };

std::string_view name(Tab t);

struct ServiceError {
    enum class Kind : uint32_t {
        NotHere,
        CannotAfford,
        NotWounded,
        NotDead,
        SquadFull,
        GarrisonFull,
        Hero,
        Named,
        Dead,
        Unpaid,
        AlreadyKnown,
        BookFull,
        NoSuchUnit,
        PackFull,
        NoSuchItem,
    };
    Kind kind = Kind::NotHere;
    uint32_t price = 0;  // Unpaid only

    static ServiceError unpaid(uint32_t price) { return {Kind::Unpaid, price}; }
    // The kind's name; Unpaid adds its price in parentheses.
    std::string debug() const;
    // What the town screen shows, in the language in force.
    std::string message() const;
    bool operator==(const ServiceError&) const = default;
};
inline constexpr uint32_t SERVICE_ERROR_KINDS = 15;

// Tests print it (support/game/rules/print.cpp).
std::ostream& operator<<(std::ostream& os, const ServiceError& e);

// The tabs a location shows, in order.
std::vector<Tab> tabs(const world::Location& l, const content::Content& c);
// The tab a window opens on: a tribute or a shipyard first, else the first.
std::optional<Tab> first_tab(const world::Location& l, const content::Content& c);
std::optional<Tab> first_of(const std::vector<Tab>& tabs);

inline constexpr size_t BOOK_SIZE = 15;
inline constexpr uint64_t PAY_WINDOW = 1440;

}  // namespace rules::town
