#include "ui/kit/reports/cloud_store/folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "core/platform/fd.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"

namespace ui::cloud_store {

namespace fs = std::filesystem;

std::optional<fs::path> cloud_dir() {
    auto dir = platform::app_dir();
    if (!dir) return std::nullopt;
    return *dir / "cloud";
}

std::optional<fs::path> bench_dir() {
    auto dir = cloud_dir();
    if (!dir) return std::nullopt;
    return *dir / "bench";
}

bool private_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return false;
    (void)::chmod(folder.c_str(), 0700);
    return true;
}

std::optional<std::string> read_capped(const fs::path& file, std::uintmax_t cap) {
    platform::Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || std::uintmax_t(st.st_size) > cap) return std::nullopt;
    auto bytes = platform::read_all(fd, file);
    if (!bytes || bytes->size() > cap) return std::nullopt;
    return std::move(bytes).value();
}

}  // namespace ui::cloud_store
