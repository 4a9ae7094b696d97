// The studio's build of an open package: a fast stage (files with the
// studio's unsaved texts over them, the parsed package, the map on screen
// compiled and its entry spans) and the slow stages (the package check and
// the places that cannot be reached on foot).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "authoring/pack_tools/compile/compile.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"
#include "authoring/pack_tools/reach/reach.hpp"
#include "authoring/studio/edit/spans.hpp"
#include "core/toml/document.hpp"

namespace studio {

// An overlay TOML file that does not parse.
struct Stale {
    std::string path;
    std::string message;
    std::uint32_t line = 1;

    std::string banner() const;
    pack::diag::Diagnostic diagnostic() const;
    bool operator==(const Stale&) const = default;
};

}  // namespace studio

namespace studio::build {

using Install = std::shared_ptr<const pack_tools::compile::BaseTables>;

struct Job {
    std::filesystem::path root;
    std::vector<std::pair<std::string, std::string>> overlays;  // path, bytes
    std::string lang = "en";
    std::optional<std::string> map;
    Install install;
};

struct MapSpans {
    std::string map;
    edit::SpanList spans;
    std::optional<std::string> text;
};

struct Fast {
    std::vector<Stale> stale;
    std::optional<std::string> map;
    std::optional<MapSpans> spans;
    std::optional<std::variant<pack_tools::compile::Compiled, pack::diag::Report>> compiled;
    std::shared_ptr<const pack::load::Package> package;
};

struct Slow {
    pack::diag::Report check;
    std::optional<std::string> map;
    std::optional<std::vector<pack_tools::reach::Site>> unreached;
};

struct Parsed {
    std::vector<Stale> stale;
    std::map<std::string, std::optional<toml_doc::Document>> docs;
};

Parsed parse_overlays(const std::vector<std::pair<std::string, std::string>>& overlays);
base::Result<Fast, std::string> run_fast(Job job);
std::optional<std::vector<pack_tools::reach::Site>> unreached_stage(const pack::load::Package& package,
                                                                    const std::string& map);

}  // namespace studio::build
