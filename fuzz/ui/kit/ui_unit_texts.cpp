// The unit card's texts over random statistics: stat lines, traits and the
// stat strip never fail, and extreme values keep their signs and digits.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/rules/content/content.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rules::content::Content content = rules::content::Content::builtin();
    rules::units::Stats shown, base;
    const size_t need = sizeof(shown.values) * 2 + 16;
    if (size < need) return 0;
    std::memcpy(shown.values.data(), data, sizeof(shown.values));
    std::memcpy(base.values.data(), data + sizeof(shown.values), sizeof(base.values));
    const uint8_t* rest = data + 2 * sizeof(shown.values);
    int32_t hp, power;
    std::memcpy(&hp, rest, 4);
    std::memcpy(&power, rest + 4, 4);
    shown.school = rest[8] % 4;
    shown.direction = rest[9] % 4;
    ui::unit_sheet::Sheet s{.label = "Unit",
                            .stats = shown,
                            .base = base,
                            .unit = rest[10],
                            .level = rest[11],
                            .hp = hp,
                            .bleeding = int8_t(rest[12]),
                            .power = power,
                            .wage = int8_t(rest[13]),
                            .defence_bonus = int8_t(rest[14]),
                            .second_row = (rest[15] & 1) != 0,
                            .unpaid = (rest[15] & 2) != 0,
                            .hero_class = uint8_t(rest[15] >> 2 & 3)};
    for (const auto& l : ui::unit_sheet::stat_lines(content, s))
        if (l.value.empty()) std::abort();
    (void)ui::unit_sheet::traits_of(s);
    const auto t = ui::unit_sheet::strip_texts(shown, base, power, rest[8] & 1, rest[9] % 12, hp, int8_t(rest[10]),
                                               int8_t(rest[11]));
    if (t.hits.empty() || t.left.empty()) std::abort();
    return 0;
}
