// One map's armies, buildings and cells as the package's story names them,
// and the greeting armies that may stand in the hero's way.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace pack::triggers {

struct Scope {
    std::vector<std::string> pending_dialogs;  // a stack
    std::string map_id;
    std::set<std::string> army_ids, building_ids, spawned_names;
    diag::Report& report;
    std::int32_t width = 0, height = 0;
    // The package's files, where a name's own line is found.
    const std::map<std::string, std::string>* files = nullptr;

    // The line of the story item at `line` that names `name`.
    std::uint32_t line_of(std::string_view file, std::uint32_t line, const std::string& name) const;
    void army(std::string_view file, std::uint32_t line, const std::string& name);
    void building(std::string_view file, std::uint32_t line, const std::string& name);
    void place(std::string_view file, std::uint32_t line, std::string_view label, const Place& p);
    void cell(std::string_view file, std::uint32_t line, std::int64_t x, std::int64_t y,
              std::string_view label = "army_goal go_to");
    void holder(std::string_view file, std::uint32_t line, const Holder& h);
    void cond(std::string_view file, std::uint32_t line, const Cond& c);
    void action(std::string_view file, std::uint32_t line, const Action& a);
};

void check_map_refs(const load::Package& pkg, const std::string& map_id, std::int32_t width, std::int32_t height,
                    const std::set<std::string>& army_ids, const std::set<std::string>& building_ids,
                    diag::Report& report);

// A map army as the greeter check needs it.
struct MapArmy {
    std::optional<std::uint32_t> line;
    std::string id;
    bool by_building = false;  // on a building's cell or next to one
};

void check_greeters(const load::Package& pkg, const std::string& map_id, const std::vector<MapArmy>& armies,
                    const std::string& map_file, diag::Report& report);

}  // namespace pack::triggers
