// Fuzzes the battle-code reader: any pasted text decodes or fails with one
// error, and whatever decodes writes back to a code that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rules/content/content.hpp"
#include "game/rules/custom_code/code.hpp"

namespace {

const rules::content::Content& small_content() {
    static const rules::content::Content c = [] {
        std::vector<qm::data::UnitDef> units(2);
        units[0].global_index = 1;
        units[0].hits = 10;
        units[1].global_index = 300;
        units[1].hits = 5;
        std::vector<qm::data::ArtefactDef> items(2);
        items[0].global_index = 5;
        items[0].type = qm::data::ArtefactType::Armor;
        items[0].cost = 100;
        items[1].global_index = 4294967295u;
        items[1].type = qm::data::ArtefactType::Ring;
        return rules::content::Content(units, items, {}, qm::data::GlobalOptions{},
                                       rules::formation::Formation{true, 6});
    }();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rules;
    const auto& c = small_content();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto d = custom_code::decode(text, c);
    if (!d.ok()) return 0;
    if (d->ai_level > 2) std::abort();
    custom::Setup s;
    s.sides = d->sides;
    s.ai_played = d->ai_played;
    s.wide = d->wide;
    auto again = custom_code::decode(custom_code::encode(s, c, d->ai_level), c);
    if (!again.ok() || again->sides != s.sides || again->ai_played != s.ai_played || again->wide != s.wide ||
        again->ai_level != d->ai_level || again->missing_units != 0 || again->missing_items != 0 ||
        again->other_content)
        std::abort();
    return 0;
}
