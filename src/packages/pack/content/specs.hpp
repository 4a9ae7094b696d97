// Unit and item entries of a package: each a copy of a base type with its
// own id, name and description keys and the stats it replaces. A stat left
// out keeps the base's value, so absence differs from every number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/pack/read/read.hpp"
#include "packages/pack/refs/ref.hpp"

namespace pack::content {

struct UnitSpec {
    std::string id;
    refs::Ref base;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::int32_t> cost, hits, attack_blow, attack_shot, magic_power, defence_blow, defence_shot,
        protect_life, protect_death, protect_elemental, initiative, manevres, regen, vampirism, evasion;
    bool operator==(const UnitSpec&) const = default;
};

struct ItemSpec {
    std::string id;
    refs::Ref base;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::int32_t> cost;
    bool operator==(const ItemSpec&) const = default;
};

// Entries in file order, each with the span of its table.
struct UnitFile {
    std::vector<read::Spanned<UnitSpec>> unit;
};
struct ItemFile {
    std::vector<read::Spanned<ItemSpec>> item;
};

}  // namespace pack::content

namespace pack::read::detail {

// A `base` key: a string that Ref::parse accepts.
bool de_ref(Ctx& c, toml_doc::Value v, refs::Ref& out);

template <>
struct Reader<refs::Ref> {
    static bool read(Ctx& c, toml_doc::Value v, refs::Ref& out) { return de_ref(c, v, out); }
};

}  // namespace pack::read::detail

namespace pack::content {

inline const auto& keys(read::Of<UnitSpec>) {
    using namespace read;
    using U = UnitSpec;
    static const auto k =
        record<U>("UnitSpec", required("id", &U::id), required("base", &U::base), required("name", &U::name),
                  optional("description", &U::description), optional("cost", &U::cost), optional("hits", &U::hits),
                  optional("attack_blow", &U::attack_blow), optional("attack_shot", &U::attack_shot),
                  optional("magic_power", &U::magic_power), optional("defence_blow", &U::defence_blow),
                  optional("defence_shot", &U::defence_shot), optional("protect_life", &U::protect_life),
                  optional("protect_death", &U::protect_death), optional("protect_elemental", &U::protect_elemental),
                  optional("initiative", &U::initiative), optional("manevres", &U::manevres),
                  optional("regen", &U::regen), optional("vampirism", &U::vampirism), optional("evasion", &U::evasion));
    return k;
}

inline const auto& keys(read::Of<ItemSpec>) {
    using namespace read;
    using I = ItemSpec;
    static const auto k = record<I>("ItemSpec", required("id", &I::id), required("base", &I::base),
                                    required("name", &I::name), optional("description", &I::description),
                                    optional("cost", &I::cost));
    return k;
}

}  // namespace pack::content

namespace pack::read::detail {

// An entry must be a table: the record layer's array form is not offered here.
bool entry_table(Ctx& c, toml_doc::Value v, const char* record);

template <>
struct Reader<Spanned<content::UnitSpec>> {
    static bool read(Ctx& c, toml_doc::Value v, Spanned<content::UnitSpec>& out) {
        if (!entry_table(c, v, "UnitSpec")) return false;
        out.span = v.span();
        return keys(Of<content::UnitSpec>{}).read(c, v, out.value);
    }
};
template <>
struct Reader<Spanned<content::ItemSpec>> {
    static bool read(Ctx& c, toml_doc::Value v, Spanned<content::ItemSpec>& out) {
        if (!entry_table(c, v, "ItemSpec")) return false;
        out.span = v.span();
        return keys(Of<content::ItemSpec>{}).read(c, v, out.value);
    }
};

}  // namespace pack::read::detail

namespace pack::content {

inline const auto& keys(read::Of<UnitFile>) {
    static const auto k = read::record<UnitFile>("UnitFile", read::defaulted("unit", &UnitFile::unit));
    return k;
}
inline const auto& keys(read::Of<ItemFile>) {
    static const auto k = read::record<ItemFile>("ItemFile", read::defaulted("item", &ItemFile::item));
    return k;
}

read::Read<UnitFile> read_units(std::string_view text);
read::Read<ItemFile> read_items(std::string_view text);

}  // namespace pack::content
