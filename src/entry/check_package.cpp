#include "entry/check_package.hpp"

#include <cstdio>
#include <memory>
#include <string_view>

#include "authoring/pack_tools/check/check.hpp"
#include "authoring/pack_tools/open/lacking.hpp"
#include "authoring/pack_tools/open/open.hpp"
#include "formats/qm/install/dotenv.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/locate.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/content/from_qm.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"

namespace entry {

namespace {

// The install the game would play with, when one is found.
std::optional<qm::install::QmInstall> found_install() {
    qm::install::load_dotenv();
    const auto folder = qm::install::locate();
    if (!folder) return std::nullopt;
    auto loaded = qm::install::QmInstall::load(*folder);
    if (!loaded) {
        std::fprintf(stderr, "morvek: the install at %s does not load (%s): checking against the built-in content\n",
                     folder->string().c_str(), loaded.error().text().c_str());
        return std::nullopt;
    }
    return std::move(*loaded);
}

// Every map opened as the studio's Play opens it, against the content it
// would be played with; what the opener refuses and what the content lacks
// join the report.
void open_maps(const std::string& path, const pack::load::Package& package, pack::diag::Report& report) {
    const std::optional<qm::install::QmInstall> install = found_install();
    const rules::content::Content base = install ? rules::content::Content::from_qm(*install)
                                                 : rules::content::Content::builtin();
    // The content lacking a reference is the install's fault to fix only when there is one.
    const auto severity = install ? pack::diag::Severity::Error : pack::diag::Severity::Warning;
    const std::string_view whose = install ? "the install" : "the built-in content";
    for (const auto& [id, entry] : package.maps) {
        auto opened = pack_tools::open::open(path, id, "en", install ? &*install : nullptr);
        if (!opened) {
            const std::string& why = opened.error();
            for (std::size_t at = 0; at < why.size();) {
                std::size_t end = why.find('\n', at);
                if (end == std::string::npos) end = why.size();
                // The line joins this report as an error: its own word goes.
                std::string_view line = std::string_view(why).substr(at, end - at);
                if (line.starts_with("error: ")) line.remove_prefix(7);
                report.push(pack::diag::Severity::Error, "", std::nullopt,
                            "map `" + id + "` does not open: " + std::string(line));
                at = end + 1;
            }
            continue;
        }
        const rules::content::Content played = base.with_package(opened->units, opened->items);
        pack_tools::open::lacking(package, id, opened->scenario, played, severity, whose, report);
    }
}

}  // namespace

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
    auto report = pack_tools::check::check(package);
    if (!report.has_errors()) open_maps(args[1], package, report);
    std::fputs(report.to_text().c_str(), stdout);
    std::fflush(stdout);
    return report.has_errors() ? 1 : 0;
}

}  // namespace entry
