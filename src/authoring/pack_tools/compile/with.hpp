// Compiling for play: the package rules first, then the map.
#pragma once

#include <string_view>

#include "authoring/pack_tools/compile/compile.hpp"

namespace pack_tools::compile {

// The whole report when it holds an error; else the compile of the map.
// A caller that has just checked the package passes its clean report so
// the rules do not run twice.
Compile<Compiled> compile_with(const pack::load::Package& package, const BaseTables& base, std::string_view lang,
                               std::string_view map_id, const pack::diag::Report* clean = nullptr);

}  // namespace pack_tools::compile
