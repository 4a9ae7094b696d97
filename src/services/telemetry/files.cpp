#include "services/telemetry/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <system_error>

#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"

namespace telemetry::files {

namespace fs = std::filesystem;

namespace {

base::Result<std::string, std::string> read_part(const fs::path& p, std::uint64_t cap, bool tail) {
    platform::Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return base::err(p.string() + ": " + std::error_code(errno, std::generic_category()).message());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return base::err(p.string() + ": " + std::error_code(errno, std::generic_category()).message());
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > cap && !tail) return base::err(p.string() + ": larger than " + std::to_string(cap) + " bytes");
    const std::uint64_t at = size > cap ? size - cap : 0;
    auto r = platform::read_at(fd.get(), at, static_cast<std::size_t>(size - at), p);
    if (!r) return base::err(r.error().text);
    return std::move(r).value();
}

}  // namespace

base::Result<std::string, std::string> read_capped(const fs::path& p, std::uint64_t cap) {
    return read_part(p, cap, false);
}

base::Result<std::string, std::string> read_tail(const fs::path& p, std::uint64_t cap) {
    return read_part(p, cap, true);
}

base::Status<std::string> make_private_dir(const fs::path& dir) {
    std::error_code ec;
    const bool made = fs::create_directories(dir, ec);
    if (ec) return base::err(dir.string() + ": " + ec.message());
    // Items hold crash texts and saves: nobody but this user reads them.
    if (made || (fs::status(dir, ec).permissions() & fs::perms::all) != fs::perms::owner_all)
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    return base::Unit{};
}

base::Status<std::string> put(const fs::path& p, std::string_view bytes) {
    if (auto made = make_private_dir(p.parent_path()); !made) return made;
    auto r = platform::replace_file(p, bytes, 0600);
    if (!r) return base::err(r.error().text);
    return base::Unit{};
}

}  // namespace telemetry::files
