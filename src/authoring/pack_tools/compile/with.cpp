#include "authoring/pack_tools/compile/with.hpp"

#include "authoring/pack_tools/check/check.hpp"

namespace pack_tools::compile {

Compile<Compiled> compile_with(const pack::load::Package& package, const BaseTables& base, std::string_view lang,
                               std::string_view map_id, const pack::diag::Report* clean) {
    if (!clean || clean->has_errors()) {
        pack::diag::Report report = check::check(package);
        if (report.has_errors()) return base::err(std::move(report));
    }
    return compile_map(package, base, lang, map_id);
}

}  // namespace pack_tools::compile
