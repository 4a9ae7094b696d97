// The description of a device, inside performance and benchmark reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/record/record.hpp"
#include "services/wire/error.hpp"

namespace wire::analytics {

struct DeviceInfo {
    std::string os;
    std::string os_version;
    std::string gpu;
    std::string gpu_driver;
    std::uint32_t cpu_cores = 0;
    std::uint32_t ram_mb = 0;
    std::uint32_t screen_w = 0;
    std::uint32_t screen_h = 0;
    std::uint32_t scale_pct = 0;
    std::optional<std::string> phone;  // left out when absent
    bool operator==(const DeviceInfo&) const = default;
};

inline const auto& describe(record::Of<DeviceInfo>) {
    using record::field;
    using D = DeviceInfo;
    static const auto d = record::fields<D>(
        "DeviceInfo", field("os", &D::os), field("os_version", &D::os_version), field("gpu", &D::gpu),
        field("gpu_driver", &D::gpu_driver), field("cpu_cores", &D::cpu_cores), field("ram_mb", &D::ram_mb),
        field("screen_w", &D::screen_w), field("screen_h", &D::screen_h), field("scale_pct", &D::scale_pct),
        field("phone", &D::phone).or_default().skip_if(record::when_none));
    return d;
}

Checked validate(const DeviceInfo& v);

}  // namespace wire::analytics
