#include "formats/qm/data/items.hpp"

#include <algorithm>
#include <array>

#include "formats/qm/data/rows.hpp"

namespace qm::data {

namespace {

constexpr std::array<std::string_view, 10> TYPE_NAMES = {
    "BlowWeapon", "ShotWeapon", "Staff", "Armor", "Helm", "Shield", "Ring", "Amulet", "Potion", "Item",
};

constexpr KeyList ITEM_KEYS({"GlobalIndex", "Type", "Name", "Descript", "Icon", "Cost", "Bonus", "Magic"}, "dpf");
constexpr ItemKeys ITEM_ROW{ITEM_KEYS["Icon"], ITEM_KEYS["Name"], ITEM_KEYS["Type"], ITEM_KEYS["Cost"]};

// Reads the row into a; false when the section is skipped.
bool read_item(const Fields& f, ArtefactDef& a, RowText::Pool& texts, std::vector<std::string>& warnings) {
    auto id = f.global_index(ITEM_KEYS["GlobalIndex"]);
    if (!id) {
        warnings.push_back(std::move(id).error());
        return false;
    }
    a.global_index = *id;
    if (const std::string_view* t = f.entry(ITEM_KEYS["Type"]))
        a.type = ArtefactType::parse(*t).value_or(ArtefactType::Potion);
    a.name = f.text(ITEM_KEYS["Name"], texts);
    a.descript = f.text(ITEM_KEYS["Descript"], texts);
    a.icon = f.text(ITEM_KEYS["Icon"], texts);
    a.cost = f.integer(ITEM_KEYS["Cost"]);
    a.bonus = f.enum_opt(ITEM_KEYS["Bonus"], Bonus::known_token);
    a.magic = f.enum_opt(ITEM_KEYS["Magic"], MagicKind::parse);
    f.mods("d-", a.d_mods);
    f.mods("p-", a.p_mods);
    f.mods("f-", a.f_mods);
    f.extra(a.extra);
    f.finish(warnings);
    return true;
}

}  // namespace

std::optional<ArtefactType> ArtefactType::parse(std::string_view text) {
    return parse_name<ArtefactType>(TYPE_NAMES, text);
}
std::string_view ArtefactType::name() const { return TYPE_NAMES[v_]; }

Loaded<std::vector<ArtefactDef>> parse_artefacts(const text::ini::Ini& ini) {
    Loaded<std::vector<ArtefactDef>> out;
    reserve_rows(out.value, ini.sections.size());
    Fields::SlotCache cache(ITEM_KEYS);
    // A name, a description and an icon are some 180 bytes an item.
    RowText::Pool texts(std::clamp<size_t>(ini.sections.size() * 192, 256, 64 << 10));
    for (const text::ini::Section& s : ini.sections) {
        const Fields f(s, cache);
        if (!is_item(f, ITEM_ROW)) continue;
        if (!read_item(f, out.value.emplace_back(), texts, out.warnings)) out.value.pop_back();
    }
    keep_last_of_each_id(out.value);
    out.value.shrink_to_fit();
    return out;
}

}  // namespace qm::data
