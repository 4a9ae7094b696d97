// Text keys: a package writes keys in its tables and the texts in its
// language files; every key used needs a text, best in every language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace pack_tools::check {

struct KeyUse {
    std::string key;
    std::string file;
    std::optional<std::uint32_t> line;
};

std::vector<KeyUse> used_keys(const pack::load::Package& package);

// The line an author adds to a language file: `[section] leaf = "…"`.
std::string stanza(std::string_view key);

// No texts at all, then each used key without text, then the characters
// the program's own fonts lack.
void text_rules(const pack::load::Package& package, pack::diag::Report& report);

}  // namespace pack_tools::check
