// A whole map's copies and moves, compiled once.
#include "formats/qm/qmm/scenario.hpp"

namespace qm::qmm {

Scenario::~Scenario() = default;
Scenario::Scenario(const Scenario&) = default;
Scenario::Scenario(Scenario&&) noexcept = default;
Scenario& Scenario::operator=(const Scenario&) = default;
Scenario& Scenario::operator=(Scenario&&) noexcept = default;

}  // namespace qm::qmm
