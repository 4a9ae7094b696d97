// The flag script of an event: the part of its title after the first "%",
// which sets or clears a named flag ("+name", "-name") and carries a value
// ("=value" or "=/value") that the event interpreter tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::qmm {

struct FlagScript {
    std::string script;  // the whole text after the first "%"
    std::optional<std::string> plus_name;
    std::optional<std::string> minus_name;
    std::optional<std::string> value;
    std::optional<std::string> slash_value;

    // None when the title has no "%".
    static std::optional<FlagScript> from_title(std::string_view title);
    // A script split at its first "=": "+name" or "-name" before it, the
    // value (or "/value") after it.
    static FlagScript parse(std::string_view script);

    // The part of the script after its first "=", empty when it has none.
    std::string test() const;

    bool operator==(const FlagScript&) const = default;
};

}  // namespace qm::qmm
