// The program's one raw HTTPS GET: an address in, the whole body or a
// failure text out. It leaves the host pauses alone (update::fetch keeps
// them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "services/update/net/transport.hpp"

namespace update::phone {

base::Result<std::string, std::string> get(std::string_view address, std::uint32_t time_limit = 60,
                                           std::uint64_t cap = net::BODY_CAP);

}  // namespace update::phone
