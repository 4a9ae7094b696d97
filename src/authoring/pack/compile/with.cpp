#include "authoring/pack/compile/with.hpp"

#include "authoring/pack/check/check.hpp"

namespace pack::compile {

Compile<Compiled> compile_with(const load::Package& package, const BaseTables& base, std::string_view lang,
                               std::string_view map_id, const diag::Report* clean) {
    if (!clean || clean->has_errors()) {
        diag::Report report = check::check(package);
        if (report.has_errors()) return base::err(std::move(report));
    }
    return compile_map(package, base, lang, map_id);
}

}  // namespace pack::compile
