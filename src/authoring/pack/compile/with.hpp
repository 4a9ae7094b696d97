// Compiling for play: the package rules first, then the map.
#pragma once

#include <string_view>

#include "authoring/pack/compile/compile.hpp"

namespace pack::compile {

// The whole report when it holds an error; else the compile of the map.
// A caller that has just checked the package passes its clean report so
// the rules do not run twice.
Compile<Compiled> compile_with(const load::Package& package, const BaseTables& base, std::string_view lang,
                               std::string_view map_id, const diag::Report* clean = nullptr);

}  // namespace pack::compile
