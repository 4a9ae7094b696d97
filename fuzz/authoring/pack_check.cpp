// A package file set made from the bytes ("path\0content\0" entries) through
// the package rules: the report starts with the reader's own, and a package
// the rules find no error in compiles every map.
#include <algorithm>
#include <cstdint>
#include <string>

#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/compile/compile.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string in(reinterpret_cast<const char*>(data), size);
    pack::files::Files files;
    for (std::size_t at = 0; at < in.size();) {
        const std::size_t a = in.find('\0', at);
        if (a == std::string::npos) break;
        const std::size_t b = std::min(in.find('\0', a + 1), in.size());
        files.files[in.substr(at, a - at)] = in.substr(a + 1, b - a - 1);
        at = b + 1;
    }
    const auto package = pack::load::Package::parse(std::move(files)).first;
    const auto report = pack_tools::check::check(package);
    const auto& own = package.report.diagnostics;
    check(report.diagnostics.size() >= own.size());
    check(std::equal(own.begin(), own.end(), report.diagnostics.begin()));
    if (report.has_errors()) return 0;
    const auto base = pack_tools::compile::BaseTables::builtin();
    for (const auto& [id, entry] : package.maps)
        for (const auto& [lang, texts] : package.texts)
            check(pack_tools::compile::compile_map(package, base, lang, id).ok());
    return 0;
}
