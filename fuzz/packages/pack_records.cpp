// The package's own records (manifest, unit, item and texts files) read as a
// package: any text gives one diagnostic per failing file, on a line of it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/pack/load/package.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    pack::files::Files f;
    for (const char* p : {"package.toml", "units/u.toml", "items/i.toml", "texts/en.toml"}) f.insert(p, in);
    auto [pkg, report] = pack::load::Package::parse(std::move(f));
    if (report.diagnostics.size() > 4) std::abort();
    const std::uint32_t last = pack::load::line_of(in, in.size());
    for (const auto& d : report.diagnostics) {
        if (d.severity != pack::diag::Severity::Error || d.message.empty()) std::abort();
        if (d.line && (*d.line < 1 || *d.line > last)) std::abort();
    }
    for (const auto& u : pkg.units)
        if (u.line < 1 || u.line > last) std::abort();
    auto again = pack::load::Package::parse(std::move(pkg.files));
    if (!(again.second == report)) std::abort();
    return 0;
}
