#include "formats/qm/install/locate.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/stored/files.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace qm::install {

namespace fs = std::filesystem;

namespace {

std::mutex LOCATED_LOCK;
std::optional<fs::path> LOCATED;

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> read_text(const fs::path& p) {
    auto bytes = platform::read_file(p);
    if (!bytes) return std::nullopt;
    return ::text::lossy_utf8(*bytes);
}

// The variable's folder, absolute: a relative one would mean another folder
// from another working folder.
fs::path qm_dir_path(const std::string& qm_dir) {
    std::error_code ec;
    fs::path p = qm_dir.empty() ? fs::path() : fs::absolute(qm_dir, ec);
    if (ec) p = qm_dir;
    return p;
}

Refused refusal(const std::string& qm_dir, const fs::path& p) {
    return {diag::cut(diag::redact(qm_dir)), why_not_install(p)};
}

}  // namespace

std::optional<fs::path> search(const fs::path& folder, int depth) {
    if (is_install(folder)) return folder;
    if (depth <= 0) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    // Folders themselves only: a link to a folder is not followed.
    std::vector<fs::path> subs;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code tec;
        if (it->symlink_status(tec).type() != fs::file_type::directory) continue;
        if (it->path().filename().native().starts_with('.')) continue;
        subs.push_back(it->path());
    }
    std::sort(subs.begin(), subs.end());
    for (const auto& s : subs)
        if (auto found = search(s, depth - 1)) return found;
    return std::nullopt;
}

std::optional<fs::path> locate_with(const std::optional<std::string>& qm_dir,
                                    const std::optional<fs::path>& exe_install, const std::optional<fs::path>& config,
                                    const std::vector<fs::path>& roots) {
    if (qm_dir) {
        // Remembered and used as an absolute path.
        const fs::path p = qm_dir_path(*qm_dir);
        if (is_install(p)) {
            remember(config, p);
            return p;
        }
        const Refused r = refusal(*qm_dir, p);
        diag::log("install: MORVEK_QM_DIR=" + r.value + " is not an install (" + r.why + ")");
    }
    if (exe_install) return exe_install;
    if (config) {
        if (auto text = read_text(*config)) {
            fs::path p(std::string(search::unicode::trim(*text)));
            if (is_install(p)) return p;
            diag::log("install: the remembered " + diag::cut(diag::redact(p.string())) + " is not an install (" +
                      why_not_install(p) + ")");
        }
    }
    for (const auto& root : roots) {
        if (auto found = search(root, 3)) {
            remember(config, *found);
            return found;
        }
        std::error_code ec;
        const bool folder = fs::is_directory(root, ec);
        diag::log("install: searched " + diag::cut(diag::redact(root.string())) + ": " +
                  (folder ? std::string("no install within three levels") : why_not_install(root)));
    }
    return std::nullopt;
}

std::optional<fs::path> exe_folder() {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return std::nullopt;
    }
    if (!exe.has_parent_path()) return std::nullopt;
    return exe.parent_path();
}

std::optional<fs::path> exe_dir() {
    auto dir = exe_folder();
    if (dir && is_install(*dir)) return dir;
    return std::nullopt;
}

std::optional<fs::path> locate() {
    auto own = exe_dir();
    if (!own) {
        if (auto dir = exe_folder())
            diag::log("install: the program's folder " + dir->string() + " is not an install (" +
                      why_not_install(*dir) + ")");
    }
    auto found = locate_with(env("MORVEK_QM_DIR"), own, config_file(), platform::install_roots());
    if (!found) diag::log("install: none found (set MORVEK_QM_DIR, or put Morvek into the game folder)");
    else diag::log("install: " + found->string());
    return found;
}

std::optional<Refused> refused_qm_dir() {
    const auto qm_dir = env("MORVEK_QM_DIR");
    if (!qm_dir) return std::nullopt;
    const fs::path p = qm_dir_path(*qm_dir);
    if (is_install(p)) return std::nullopt;
    return refusal(*qm_dir, p);
}

std::optional<fs::path> base_dir() {
    std::lock_guard lock(LOCATED_LOCK);
    return LOCATED;
}

void set_located(const fs::path& folder) {
    std::lock_guard lock(LOCATED_LOCK);
    LOCATED = folder;
}

std::optional<fs::path> config_file() {
    std::optional<fs::path> dir;
    if (auto v = env("MORVEK_CONFIG_DIR")) dir = fs::path(*v);
    else dir = platform::app_dir();
    if (!dir) return std::nullopt;
    return *dir / "install";
}

void remember(const std::optional<fs::path>& file, const fs::path& found) {
    if (!file) return;
    std::error_code ec;
    if (file->has_parent_path()) fs::create_directories(file->parent_path(), ec);
    // A crash half-way must not leave a truncated path behind.
    if (auto w = platform::replace_file(*file, ::text::lossy_utf8(found.native())); !w)
        diag::log("install: the found folder is not remembered: " + w.error().text);
}

}  // namespace qm::install
