// The built-in table of Latin aliases of the base game's units, items and
// spells, read once per process from the text compiled into the program
// (data/pack/qm-aliases.toml), and the "did you mean" search over it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "packages/pack/refs/ref.hpp"

namespace pack::aliases {

struct Table {
    std::map<std::string, std::uint32_t> unit;   // alias -> GlobalIndex in the unit table
    std::map<std::string, std::uint32_t> item;   // alias -> GlobalIndex in the item table
    std::map<std::string, std::uint32_t> spell;  // alias -> position in the spell file, from 1

    const std::map<std::string, std::uint32_t>& of(refs::Kind kind) const;
};

// The text of data/pack/qm-aliases.toml, compiled in.
extern const std::string_view EMBEDDED;

// The shared table; the first caller reads it, racing callers wait for it.
const Table& table();

// Reads an alias text; the message of the first fault otherwise.
base::Result<Table, std::string> read_table(std::string_view text);

// At most three reference texts of the kind within 3 byte edits of the word,
// closest first, then by alias.
std::vector<std::string> suggest(refs::Kind kind, std::string_view word);

// Levenshtein distance over bytes.
std::size_t distance(std::string_view a, std::string_view b);

}  // namespace pack::aliases
