#include "packages/pack/content/specs.hpp"

namespace pack::read::detail {

bool de_ref(Ctx& c, toml_doc::Value v, refs::Ref& out) {
    std::string s;
    if (!read_string(c, v, s)) return false;
    auto r = refs::Ref::parse(s);
    if (!r.ok()) return c.fail(std::move(r.error()), v.span());
    out = std::move(*r);
    return true;
}

bool entry_table(Ctx& c, toml_doc::Value v, const char* record) {
    if (!convertible(c, v)) return false;
    if (v.kind() == toml_doc::Kind::Table) return true;
    return invalid_type(c, v, std::string("struct ") + record);
}

}  // namespace pack::read::detail

namespace pack::content {

read::Read<UnitFile> read_units(std::string_view text) { return read::read_file<UnitFile>(text); }
read::Read<ItemFile> read_items(std::string_view text) { return read::read_file<ItemFile>(text); }

}  // namespace pack::content
