// The values a full squad's weakest member is found by, kept beside the
// member each was worked out for: events that add unit after unit to a full
// squad rebuilt every member's statistics for each one. A kept value serves
// only while its member is the same in every field, so it is always the
// value a rebuild gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::playthrough {

// The type's cost multiplier × the member's strength / 100; a member of a
// type the content lacks (an old save) gives the lowest value.
inline int64_t member_value(const content::Content& c, const units::Unit& u) {
    const qm::data::UnitDef* def = c.try_unit(u.def);
    if (!def) return std::numeric_limits<int64_t>::min();
    return int64_t{def->cost_multipler} * experience::strength(u.stats(c), 0, c.options.shot_weapon_range) / 100;
}

class MemberValues {
public:
    // member_value of squad[i].
    int64_t of(const std::shared_ptr<const content::Content>& c, const std::vector<units::Unit>& squad, size_t i) {
        if (content_ != c) {
            content_ = c;
            kept_.clear();
        }
        if (kept_.size() < squad.size()) kept_.resize(squad.size());
        auto& [member, value] = kept_[i];
        if (!value || member != squad[i]) {
            member = squad[i];
            value = member_value(*c, member);
        }
        return *value;
    }
    // Member i left the squad: the values after it move down with their members.
    void erase(size_t i) {
        if (i < kept_.size()) kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
    }

private:
    // Held, so that another content can never come to the same address.
    std::shared_ptr<const content::Content> content_;
    std::vector<std::pair<units::Unit, std::optional<int64_t>>> kept_;
};

}  // namespace rules::playthrough
