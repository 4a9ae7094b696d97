#include "entry/check_package.hpp"

#include <cstdio>

#include "authoring/pack/check/check.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"

namespace entry {

std::optional<int> check_package_cli(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "--check-package") return std::nullopt;
    if (args.size() != 2) {
        std::fputs("morvek: --check-package takes one package folder or .mvpack file\n", stderr);
        return 2;
    }
    auto files = pack::files::Files::load(args[1]);
    if (!files.ok()) {
        std::fprintf(stderr, "%s: %s\n", args[1].c_str(), files.error().c_str());
        return 2;
    }
    const auto package = pack::load::Package::parse(std::move(*files)).first;
    const auto report = pack::check::check(package);
    std::fputs(report.to_text().c_str(), stdout);
    std::fflush(stdout);
    return report.has_errors() ? 1 : 0;
}

}  // namespace entry
