// The bases of units and items: each must name a row of the right kind, and
// no unit may be based on itself through others.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/refs/ref.hpp"

namespace pack::check {

// Where an id was first defined, and its base.
struct Defined {
    std::string_view file;
    std::uint32_t line = 0;
    const refs::Ref* base = nullptr;
};
using IdTable = std::map<std::string_view, Defined>;

struct BaseContext {
    refs::Kind kind = refs::Kind::Unit;  // Unit or Item
    const IdTable& own;
    const manifest::Manifest* manifest = nullptr;
};

void check_base(const BaseContext& context, std::string_view file, std::uint32_t line, const refs::Ref& base,
                diag::Report& report);

std::string suggestions_hint(refs::Kind kind, std::string_view name);

// Each cycle once, at the unit the walk meets again.
void base_cycles(const IdTable& units, diag::Report& report);

}  // namespace pack::check
