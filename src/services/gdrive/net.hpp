// The transport of the game download: `Http` is the program's HTTPS stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/update/download.hpp"

namespace gdrive {

class Net {
public:
    virtual ~Net() = default;
    // Whether a partly downloaded file can be continued.
    virtual bool resumes() = 0;
    // The body into the path, continued at `offset`; the HTTP status or a
    // failure text. `size` is the most the file may hold.
    virtual base::Result<std::uint16_t, std::string> get(std::string_view address, const std::filesystem::path& path,
                                                         std::uint64_t offset, bool more, std::uint64_t threshold,
                                                         const update::Progress& progress, const update::Cancel& cancel,
                                                         std::optional<std::uint64_t> size) = 0;
};

class Http : public Net {
public:
    static constexpr std::uint32_t TIME_LIMIT = 3600;
    bool resumes() override;
    base::Result<std::uint16_t, std::string> get(std::string_view address, const std::filesystem::path& path,
                                                 std::uint64_t offset, bool more, std::uint64_t threshold,
                                                 const update::Progress& progress, const update::Cancel& cancel,
                                                 std::optional<std::uint64_t> size) override;
};

}  // namespace gdrive
