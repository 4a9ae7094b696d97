// The four name lookups of a map through which the story compiler turns names into numbers; the package compiler's
// MapNames implements them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pack::resolve {

class Resolve {
public:
    virtual ~Resolve() = default;
    virtual std::optional<std::uint32_t> unit(std::string_view id) const = 0;        // package unit id
    virtual std::optional<std::uint32_t> item(std::string_view id) const = 0;        // package item id
    virtual std::optional<std::uint32_t> army(std::string_view name) const = 0;      // -> army id
    virtual std::optional<std::uint32_t> building(std::string_view name) const = 0;  // -> building code
};

}  // namespace pack::resolve
