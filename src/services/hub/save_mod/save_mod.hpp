// Which hub mod a saved game needs when it uses units or items the content
// lacks: the installed mods whose tables cover them, the need that follows
// with or without the mod the save records, and the offer to make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/hub/catalog.hpp"
#include "game/rules/save/meta.hpp"

namespace hub::save_mod {

struct Ids {
    std::vector<std::uint32_t> units;
    std::vector<std::uint32_t> items;
    bool operator==(const Ids&) const = default;
};

// Which mod made the save: the one it records, the one installed mod that
// covers its lacking ids, or neither.
struct Recorded {
    std::string id, version;
    bool operator==(const Recorded&) const = default;
};
struct Guessed {
    std::string id;
    bool operator==(const Guessed&) const = default;
};
struct Unidentified {
    bool operator==(const Unidentified&) const = default;
};
using Need = std::variant<Recorded, Guessed, Unidentified>;

// What can be offered: start with an installed mod, download it, or nothing.
struct Installed {
    std::string id;
    bool operator==(const Installed&) const = default;
};
struct Downloadable {
    std::string id;
    std::uint64_t size = 0;
    bool operator==(const Downloadable&) const = default;
};
struct NotInCatalog {
    std::string id;
    bool operator==(const NotInCatalog&) const = default;
};
using Offer = std::variant<Installed, Downloadable, NotInCatalog, Unidentified>;

// The installed mods, in id order, whose layered tables hold every needed id.
std::vector<std::string> installed_matching(const std::filesystem::path& hub, const std::filesystem::path& base,
                                            const Ids& needed);
bool covers(const Ids& available, const Ids& needed);
Need need(const std::optional<rules::save::SaveMod>& recorded, const std::vector<std::string>& matching);
// The bytes the mod and its uninstalled requirements download in the
// language; none when the catalog cannot install it.
std::optional<std::uint64_t> download_size(const Catalog& catalog, const ::hub::Installed& installed,
                                           std::string_view id, std::string_view lang);
Offer offer(const Need& need, bool installed, std::optional<std::uint64_t> size);
// The offered mod's id; none for Unidentified.
std::optional<std::string> offer_id(const Offer& offer);

}  // namespace hub::save_mod
