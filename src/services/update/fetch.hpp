// GETs that keep the host pauses: `fetch` for catalogs, configuration and
// feeds, and `fetch_cached`, which keeps a stored copy of the answer with
// its validators and asks the server whether it is still current.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "core/record/record.hpp"
#include "services/update/net/transport.hpp"
#include "services/update/validators.hpp"

namespace update {

// The stored copy of one fetched document.
struct StoredCopy {
    std::string url;
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;
    std::string body;
    bool operator==(const StoredCopy&) const = default;
};
inline const auto& describe(record::Of<StoredCopy>) {
    using record::field;
    static const auto d =
        record::fields<StoredCopy>("StoredCopy", field("url", &StoredCopy::url), field("etag", &StoredCopy::etag),
                                   field("last_modified", &StoredCopy::last_modified), field("body", &StoredCopy::body))
            .object_only();
    return d;
}

// The stored copy at the path, or none when it does not read or parse.
std::optional<StoredCopy> read_stored_copy(const std::filesystem::path& path);

struct Fresh {
    std::string body;
    Validators validators;
};
struct NotModified {};
using Conditional = std::variant<Fresh, NotModified>;

// Whether a body is usable to the caller.
using Accept = std::function<bool(std::string_view body)>;

base::Result<std::string, std::string> fetch(std::string_view address, std::uint32_t time_limit,
                                             std::uint64_t cap = net::BODY_CAP);
base::Result<Conditional, std::string> fetch_conditional(std::string_view address, std::uint32_t time_limit,
                                                         const Validators& validators,
                                                         std::uint64_t cap = net::BODY_CAP);
base::Result<std::string, std::string> fetch_cached(std::string_view address, std::uint32_t time_limit,
                                                    const std::optional<std::filesystem::path>& path,
                                                    const Accept& accept, std::uint64_t cap = net::BODY_CAP);

}  // namespace update
