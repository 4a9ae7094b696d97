// The package rules: one report of everything wrong with a parsed package,
// in a fixed order, starting with what the reader found. Checks never stop
// early; an error blocks compiling and opening, a warning never does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace pack_tools::check {

inline constexpr std::uint32_t FORMAT = 1;
inline constexpr std::size_t MAX_UNITS = 55;
inline constexpr std::size_t MAX_ITEMS = 56;

using Scripts = std::map<std::string_view, std::string_view, std::less<>>;

pack::diag::Report check(const pack::load::Package& package);

// What is wrong with a battle text: none for "qm" and for "lua:<name>" with
// scripts/<name>.lua in the table.
std::optional<std::string> rules_problem(const Scripts& scripts, std::string_view battle);

// The trial compile of every map's story, in English, against the built-in
// tables; map problems are the map rules' to report.
// With terrains, a map's picture is taken from there when it is listed.
// A finding the rules gave already at the same place is not said again.
void check_stories(const pack::load::Package& package, pack::diag::Report& report,
                   const compile::Terrains* terrains = nullptr);

// A code's explanation is wrapped over lines; a hint made of it is its
// whole first sentence, not its first line.
std::string first_sentence(std::string_view text);

}  // namespace pack_tools::check
