// What a package map names that the content it is played with lacks: each
// troop, leader and recruit by its holder and reference, and what else the
// compiled map refers to (raw events and records) by number. The game would
// drop such troops and refuse such maps, so the author hears of them first.
#pragma once

#include <string_view>

#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace qm::qmm {
struct Scenario;
}
namespace rules::content {
class Content;
}

namespace pack_tools::open {

// `whose` names the content in the messages ("the built-in content", "the
// install"); `scenario` is the map compiled against it.
void lacking(const pack::load::Package& package, std::string_view map_id, const qm::qmm::Scenario& scenario,
             const rules::content::Content& content, pack::diag::Severity severity, std::string_view whose,
             pack::diag::Report& report);

}  // namespace pack_tools::open
