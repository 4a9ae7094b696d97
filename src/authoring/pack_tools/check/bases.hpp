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

namespace pack_tools::check {

// Where an id was first defined, and its base.
struct Defined {
    std::string_view file;
    std::uint32_t line = 0;
    const pack::refs::Ref* base = nullptr;
};
using IdTable = std::map<std::string_view, Defined>;

struct BaseContext {
    pack::refs::Kind kind = pack::refs::Kind::Unit;  // Unit or Item
    const IdTable& own;
    const pack::manifest::Manifest* manifest = nullptr;
};

void check_base(const BaseContext& context, std::string_view file, std::uint32_t line, const pack::refs::Ref& base,
                pack::diag::Report& report);

std::string suggestions_hint(pack::refs::Kind kind, std::string_view name);

// Each cycle once, at the unit the walk meets again.
void base_cycles(const IdTable& units, pack::diag::Report& report);

}  // namespace pack_tools::check
