// A content reference as a package writes it: base-game content by its alias
// ("qm:knight", "qm:item/healing_potion", "qm:spell/lightning"), the
// package's own content by its bare id, or another package's content as
// "package:id". A reference that passed parse holds only checked texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"

namespace pack::refs {

enum class Kind : std::uint8_t { Unit, Item, Spell };

struct Ref {
    struct Base {
        std::string alias;
        Kind kind = Kind::Unit;
        bool operator==(const Base&) const = default;
    };
    struct Local {
        std::string id;
        bool operator==(const Local&) const = default;
    };
    struct Package {
        std::string package;
        std::string id;
        bool operator==(const Package&) const = default;
    };
    std::variant<Local, Base, Package> form;  // a default Ref is the empty local id

    // The reference, or the complete English sentence that refuses it.
    static base::Result<Ref, std::string> parse(std::string_view text);
    // A text that parse reads back into an equal reference.
    std::string text() const;

    const Base* base() const { return std::get_if<Base>(&form); }
    const Local* local() const { return std::get_if<Local>(&form); }
    const Package* package() const { return std::get_if<Package>(&form); }

    static Ref unit(std::string alias) { return {Base{std::move(alias), Kind::Unit}}; }
    static Ref item(std::string alias) { return {Base{std::move(alias), Kind::Item}}; }
    static Ref spell(std::string alias) { return {Base{std::move(alias), Kind::Spell}}; }
    static Ref of_local(std::string id) { return {Local{std::move(id)}}; }

    bool operator==(const Ref&) const = default;
};

// "qm:", "qm:item/" or "qm:spell/" and the alias.
std::string base_text(Kind kind, std::string_view alias);

}  // namespace pack::refs
