#include "core/archive/archive.hpp"

#include "core/archive/zip_read.hpp"

namespace archive {

bool plain_member(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find_first_of(":\\") != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view piece = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

base::Result<std::string, std::string> member(const std::filesystem::path& zip, std::string_view name) {
    return member_within(zip, name, MEMBER_LIMIT);
}

base::Result<std::string, std::string> member_within(const std::filesystem::path& zip, std::string_view name,
                                                     size_t limit) {
    const std::string n(name);
    if (!plain_member(name)) return base::err("the archive's file " + n + " is not a plain name");
    archive::Outcome r = archive::read_member(zip.c_str(), n, limit);
    using archive::Failure;
    switch (r.failure) {
        case Failure::None: return std::move(r.bytes);
        case Failure::Open: return base::err(zip.string() + ": " + r.error);
        case Failure::Directory: return base::err("the archive cannot be read: " + r.error);
        case Failure::NoMember: return base::err("the archive has no " + n + ": " + r.error);
        case Failure::Read: return base::err(n + ": " + r.error);
        case Failure::TooBig: return base::err(n + " is bigger than " + std::to_string(limit) + " bytes");
    }
    return base::err(n + ": cannot be read");
}

}  // namespace archive
