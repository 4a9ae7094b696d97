// Stand-in for pack::refs: a reference keeps its kind of base-game table, its name there and the text the package wrote; the reader of the qm: forms is a placeholder.
#pragma once

#include <cstdint>
#include <string>

namespace pack::refs {

// A content reference written in a package: a base-game unit, item or spell,
// or a package-local id.
struct Ref {
    enum class Base : std::uint8_t { None, Unit, Item, Spell };
    Base base = Base::None;  // None: a package-local id
    std::string name;        // the alias or the local id
    std::string text;        // as the package wrote it

    static Ref local(std::string id) { return {Base::None, id, id}; }
    static Ref unit(std::string alias) { return {Base::Unit, alias, "qm:unit:" + alias}; }
    static Ref item(std::string alias) { return {Base::Item, alias, "qm:item:" + alias}; }
    static Ref spell(std::string alias) { return {Base::Spell, alias, "qm:spell:" + alias}; }
    bool operator==(const Ref&) const = default;
};

}  // namespace pack::refs
