#include "formats/qm/install/game_files.hpp"

#include "core/diag/log.hpp"
#include "formats/qm/integrity/check.hpp"

namespace qm::install {

std::optional<std::vector<std::string>> guard_game_files(const std::filesystem::path& install) {
    auto m = qm::integrity::builtin();
    if (!m) {
        diag::log("install: " + m.error());
        return std::nullopt;
    }
    return check_game_files(install, m.value());
}

std::optional<std::vector<std::string>> check_game_files(const std::filesystem::path& install,
                                                         const qm::integrity::Manifest& m) {
    auto r = qm::integrity::check(install, m);
    if (!r.same_build) {
        diag::log("install: " + install.string() + " is not the Hearthmend build: its files are not checked");
        return std::nullopt;
    }
    for (const auto& p : r.differing) diag::log("install: " + p + " differs from the Hearthmend archive (kept)");
    std::vector<std::string> needed;
    for (const auto& p : r.missing) {
        if (qm::integrity::needed_to_play(p)) needed.push_back(p);
        else diag::log("install: " + p + " is missing, and Morvek does not read it (not required)");
    }
    if (needed.empty()) return std::nullopt;
    return needed;
}

}  // namespace qm::install
