#include "formats/qm/qmm/header.hpp"

namespace qm::qmm {

std::array<bool, 3> Header::offered_classes() const {
    return {hero_classes[0].offered(), hero_classes[1].offered(), hero_classes[2].offered()};
}

std::optional<size_t> Header::first_offered_class() const {
    for (size_t i = 0; i < 3; ++i)
        if (hero_classes[i].offered()) return i;
    return std::nullopt;
}

}  // namespace qm::qmm
