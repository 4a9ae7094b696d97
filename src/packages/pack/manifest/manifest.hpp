// A package's package.toml: what the package is called and what it needs.
// Reading takes any text in the text keys; the package checks judge them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/read/read.hpp"

namespace pack::manifest {

std::string default_base();
std::string default_rules();

struct Manifest {
    std::string id;
    std::string version;
    std::uint32_t format = 0;
    std::string title;
    std::optional<std::string> description;
    std::string author;
    std::string license;
    std::string base = default_base();
    std::vector<std::string> requires_;  // `requires`, a keyword in C++20
    std::string rules = default_rules();
    std::optional<std::string> imported_from;
    bool operator==(const Manifest&) const = default;
};

inline const auto& keys(read::Of<Manifest>) {
    using namespace read;
    static const auto k =
        record<Manifest>("Manifest", required("id", &Manifest::id), required("version", &Manifest::version),
                         required("format", &Manifest::format), required("title", &Manifest::title),
                         optional("description", &Manifest::description), required("author", &Manifest::author),
                         required("license", &Manifest::license), defaulted("base", &Manifest::base),
                         defaulted("requires", &Manifest::requires_), defaulted("rules", &Manifest::rules),
                         optional("imported_from", &Manifest::imported_from));
    return k;
}

// The whole text of package.toml.
read::Read<Manifest> read_manifest(std::string_view text);

// Three pieces of ASCII digits between points.
bool valid_version(std::string_view text);

// "id@requirement": the id and the requirement as written, or the refusal.
base::Result<std::pair<std::string, std::string>, std::string> parse_requirement(std::string_view text);

}  // namespace pack::manifest
