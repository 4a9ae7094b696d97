// How the sender posts an item: one operation, an answer or an error text.
// `Live` goes over the services' transport with their standard headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace telemetry::transport {

struct Answer {
    std::uint16_t status = 0;
    std::string body;
    std::optional<std::uint64_t> retry_after;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual base::Result<Answer, std::string> post(std::string_view url, std::string_view body,
                                                   std::uint32_t limit_secs) = 0;
};

class Live final : public Transport {
public:
    base::Result<Answer, std::string> post(std::string_view url, std::string_view body,
                                           std::uint32_t limit_secs) override;
};

}  // namespace telemetry::transport
