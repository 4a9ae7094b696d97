#include "services/gdrive/net.hpp"

#include "services/update/net/transport.hpp"

namespace gdrive {

bool Http::resumes() { return update::net::current()->resumes(); }

base::Result<std::uint16_t, std::string> Http::get(std::string_view address, const std::filesystem::path& path,
                                                   std::uint64_t offset, bool more, std::uint64_t threshold,
                                                   const update::Progress& progress, const update::Cancel& cancel,
                                                   std::optional<std::uint64_t> size) {
    return update::stream_watched(address, path, offset, TIME_LIMIT, more, threshold, progress, cancel, size);
}

}  // namespace gdrive
