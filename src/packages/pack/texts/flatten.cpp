#include "packages/pack/texts/flatten.hpp"

namespace pack::texts {

namespace {

const char* type_name(toml_doc::Kind k) {
    switch (k) {
        case toml_doc::Kind::Integer: return "integer";
        case toml_doc::Kind::Float: return "float";
        case toml_doc::Kind::Boolean: return "boolean";
        case toml_doc::Kind::DateTime: return "datetime";
        default: break;
    }
    return "array";
}

}  // namespace

// The document's depth is bounded by the TOML reader, so recursion is too.
base::Result<base::Unit, std::string> flatten_into(toml_doc::Value table, std::string_view prefix, Flat& out) {
    for (toml_doc::Key k : table.keys()) {
        const std::string_view name = k.name();
        std::string full;
        full.reserve(prefix.size() + 1 + name.size());
        if (!prefix.empty()) full.append(prefix).push_back('.');
        full.append(name);
        const toml_doc::Value v = k.value();
        if (v.kind() == toml_doc::Kind::String) {
            // Keys mostly come in order: placed at the end with one comparison,
            // and a key met again takes the later text.
            const std::size_t before = out.size();
            const auto at = out.emplace_hint(out.end(), std::move(full), v.text());
            if (out.size() == before) at->second.assign(v.text());
        } else if (v.kind() == toml_doc::Kind::Table) {
            auto r = flatten_into(v, full, out);
            if (!r.ok()) return r;
        } else {
            return base::err("`" + full + "` must be a text (a string), not " + type_name(v.kind()));
        }
    }
    return base::Unit{};
}

base::Result<Flat, std::string> flatten(toml_doc::Value table) {
    Flat out;
    auto r = flatten_into(table, "", out);
    if (!r.ok()) return base::err(std::move(r.error()));
    return out;
}

}  // namespace pack::texts
