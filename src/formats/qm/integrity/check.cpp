#include "formats/qm/integrity/check.hpp"

#include <sys/stat.h>

#include "core/digest/sha256.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"

namespace qm::integrity {

namespace fs = std::filesystem;

namespace {

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

bool needed_to_play(std::string_view path) {
    const size_t last_slash = path.rfind('/');
    const std::string_view last = last_slash == std::string_view::npos ? path : path.substr(last_slash + 1);
    const std::string last_lower = search::unicode::lower(last);
    if (last_lower.size() >= 4 && last_lower.ends_with(".ico")) return false;
    if (last_slash != std::string_view::npos) {
        const std::string_view first = path.substr(0, path.find('/'));
        if (search::unicode::lower(first) == search::unicode::lower("Дополнительные файлы")) return false;
        if (first.size() == 4 && ::text::ascii::iequals(first, "help")) return false;
        return true;
    }
    const size_t dot = last_lower.rfind('.');
    if (dot != std::string::npos) {
        const std::string ext = last_lower.substr(dot + 1);
        if (ext == "exe" || ext == "dll" || ext == "ico") return false;
    }
    for (std::string_view n :
         {"license.txt", "qmmapedit.ini", "rus_mapedit.ini", "ddrawcompat.ini", "qmmapedit_rus.ini"})
        if (last_lower == n) return false;
    return true;
}

std::optional<qm::stored::Stored> stored_file(const fs::path& install, std::string_view path,
                                              qm::stored::Listings* memo) {
    // Every entry is looked up in any letter case, as the loader finds it.
    auto found = qm::stored::find_path(install, path, memo);
    if (!found) return std::nullopt;
    const auto* listed = memo ? memo->entry(found->path) : nullptr;
    if (listed ? listed->regular : is_regular(found->path)) return *found;
    if (auto copy = found->converted()) return copy;
    return std::nullopt;
}

std::optional<std::string> file_sha(const fs::path& p) {
    auto d = digest::sha256_file(p);
    if (!d) return std::nullopt;
    return d.value();
}

namespace {

// stored_file followed by the file's logical length, with one lookup of a
// plain file for both its kind and its size.
std::optional<uint64_t> stored_length(const fs::path& install, std::string_view path, qm::stored::Listings& memo) {
    auto found = qm::stored::find_path(install, path, &memo);
    if (!found) return std::nullopt;
    if (!found->lz4) {
        struct stat st {};
        if (::stat(found->path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size);
        auto copy = found->converted();
        if (!copy) return std::nullopt;
        found = std::move(*copy);
    }
    auto len = found->logical_len();
    if (!len) return std::nullopt;
    return len.value();
}

}  // namespace

Report check(const fs::path& install, const Manifest& m) {
    qm::stored::Listings memo;
    bool exe_matches = false;
    for (const auto& f : m.files) {
        if (f.path != "Quelmarch.exe") continue;
        if (auto exe = stored_file(install, f.path, &memo); exe && !exe->lz4) {
            auto sha = file_sha(exe->path);
            exe_matches = sha && ::text::ascii::lower(*sha) == ::text::ascii::lower(f.sha256);
        }
        break;
    }
    Report r;
    size_t size_matches = 0;
    for (const auto& f : m.files) {
        auto len = stored_length(install, f.path, memo);
        if (!len) {
            r.missing.push_back(f.path);
        } else if (*len != f.size) {
            r.differing.push_back(f.path);
        } else {
            ++size_matches;
        }
    }
    r.same_build = exe_matches || 2 * size_matches > m.files.size();
    if (!r.same_build) return Report{};
    return r;
}

std::vector<std::string> missing_files(const fs::path& install, const Manifest& m) { return check(install, m).missing; }

}  // namespace qm::integrity
