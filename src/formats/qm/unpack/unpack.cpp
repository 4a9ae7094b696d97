// Inspecting archives, finding them in folders, and unpacking them: games
// first, then patches over them, within one byte counter per call.
#include "formats/qm/unpack/unpack.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/diag/log.hpp"
#include "core/platform/fd.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/unpack/reader.hpp"
#include "formats/qm/unpack/sizes.hpp"

namespace qm::unpack {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view NOT_AN_ARCHIVE = "not a 7z or zip archive";

std::string sys_text() { return std::strerror(errno); }

UnpackError prefixed(UnpackError e, const std::string& prefix) {
    if (auto* m = std::get_if<UnpackError::Message>(&e.what)) m->text = prefix + ": " + m->text;
    return e;
}

uint64_t total_of(const std::vector<Found>& founds) {
    uint64_t sum = 0;
    for (const auto& f : founds) sum = add_capped(sum, f.total);
    return sum;
}

Done unpack_one(const Found& found, const fs::path& dest, const Counter& count) {
    auto format = format_of(found.path);
    if (!format) return base::err(UnpackError::message(found.name + ": " + std::string(NOT_AN_ARCHIVE)));
    platform::Fd file(::open(found.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return base::err(UnpackError::message(found.name + ": " + sys_text()));
    auto done = unpack_stream(file.get(), *format, found, dest, count);
    if (!done) return base::err(prefixed(std::move(done.error()), found.name));
    return done;
}

Done make_dest(const fs::path& dest) {
    std::error_code ec;
    fs::create_directories(dest, ec);
    if (ec) return base::err(write_error(QmError::Io{.code = ec}, dest));
    return base::Unit{};
}

}  // namespace

base::Result<std::optional<Found>, std::string> inspect(const fs::path& archive) {
    auto format = format_of(archive);
    if (!format) return base::err(std::string(NOT_AN_ARCHIVE));
    platform::Fd file(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return base::err(sys_text());
    auto entries = entries_of(file.get(), *format);
    if (!entries) return base::err(std::move(entries.error()));
    return found_from(entries.value(), archive);
}

std::vector<Found> find_archives(const std::vector<fs::path>& folders) {
    std::vector<Found> out;
    for (const auto& folder : folders) {
        std::vector<fs::path> archives;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) continue;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            std::error_code type_ec;
            if (!it->is_regular_file(type_ec) || type_ec) continue;
            if (format_of(it->path())) archives.push_back(it->path());
        }
        std::sort(archives.begin(), archives.end());
        for (const auto& a : archives) {
            auto found = inspect(a);
            if (!found) diag::log("unpack: " + a.string() + ": " + found.error());
            else if (found.value()) out.push_back(std::move(*found.value()));
        }
    }
    return out;
}

Done unpack(const std::vector<Found>& founds, const fs::path& dest, const Progress& progress) {
    return unpack_within(founds, dest, progress, std::min(total_of(founds), CALL_LIMIT));
}

Done unpack_within(const std::vector<Found>& founds, const fs::path& dest, const Progress& progress, uint64_t limit) {
    if (auto made = make_dest(dest); !made) return made;
    Counter count = counter(progress, limit, total_of(founds));
    for (Holds pass : {Holds::Game, Holds::Patch})
        for (const auto& f : founds)
            if (f.holds == pass) {
                if (auto done = unpack_one(f, dest, count); !done) return done;
            }
    return base::Unit{};
}

Done unpack_file(int fd, const Found& found, const fs::path& dest, const Progress& progress) {
    if (auto made = make_dest(dest); !made) return made;
    auto format = format_for(fd, found.name);
    if (!format) return base::err(UnpackError::message(std::string(NOT_AN_ARCHIVE)));
    if (::lseek(fd, 0, SEEK_SET) != 0) return base::err(UnpackError::message(found.name + ": " + sys_text()));
    Counter count = counter(progress, std::min(found.total, CALL_LIMIT), found.total);
    auto done = unpack_stream(fd, *format, found, dest, count);
    if (!done) return base::err(prefixed(std::move(done.error()), found.name));
    return done;
}

Done unpack_stream(int fd, Format format, const Found& found, const fs::path& dest, const Counter& count) {
    auto opened = ArchiveReader::open(fd, format);
    if (!opened) return base::err(UnpackError::message(std::move(opened.error())));
    ArchiveReader& reader = *opened.value();
    while (true) {
        auto next = reader.next();
        if (!next) return base::err(UnpackError::message(std::move(next.error())));
        if (!next.value()) return base::Unit{};
        const Member& m = *next.value();
        auto rel = m.name ? target(*m.name, found.top) : std::nullopt;
        if (format == Format::Zip) {
            // Refused names and members outside the game folder: the reader
            // passes over their data at the next member.
            if (!rel) continue;
            bool folder = m.name->back() == '/' || m.name->back() == '\\';
            IoDone done = folder ? make_folders(dest, *rel) : write_file(reader, dest, *rel, m.size, count);
            if (!done) return base::err(prefixed(write_error(done.error(), dest), *m.name));
        } else {
            if (!rel) {
                if (auto s = reader.skip(); !s) return base::err(UnpackError::message(std::move(s.error())));
                continue;
            }
            IoDone done = m.dir_flag ? make_folders(dest, *rel) : write_file(reader, dest, *rel, m.size, count);
            if (!done) return base::err(write_error(done.error(), dest));
        }
    }
}

}  // namespace qm::unpack
