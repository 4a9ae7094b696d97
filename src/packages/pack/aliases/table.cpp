#include "packages/pack/aliases/table.hpp"

#include <algorithm>

#include "core/diag/panic.hpp"
#include "packages/pack/triggers/names.hpp"
#include "core/toml/document.hpp"
#include "core/toml/number.hpp"

namespace pack::aliases {

const std::map<std::string, std::uint32_t>& Table::of(refs::Kind kind) const {
    switch (kind) {
        case refs::Kind::Unit: return unit;
        case refs::Kind::Item: return item;
        case refs::Kind::Spell: break;
    }
    return spell;
}

base::Result<Table, std::string> read_table(std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (!doc.ok()) return base::err(doc.error().message);
    Table t;
    for (toml_doc::Key k : doc->root().keys()) {
        std::map<std::string, std::uint32_t>* into = nullptr;
        if (k.name() == "unit") into = &t.unit;
        else if (k.name() == "item") into = &t.item;
        else if (k.name() == "spell") into = &t.spell;
        else
            return base::err("unknown field `" + toml_doc::echo(k.name()) +
                             "`, expected one of `unit`, `item`, `spell`");
        const toml_doc::Value section = k.value();
        if (section.kind() != toml_doc::Kind::Table) return base::err("`" + std::string(k.name()) + "` is not a table");
        for (toml_doc::Key a : section.keys()) {
            const toml_doc::Value v = a.value();
            std::optional<toml_doc::Integer> n;
            if (v.kind() == toml_doc::Kind::Integer) n = toml_doc::to_integer(v.literal());
            if (!n || n->negative || n->magnitude > 0xFFFFFFFFu)
                return base::err("`" + toml_doc::echo(a.name()) + "` is not a number from 0 to 4294967295");
            into->emplace(std::string(a.name()), static_cast<std::uint32_t>(n->magnitude));
        }
    }
    return t;
}

const Table& table() {
    // A function-local static: filled once, and callers that race the first
    // one wait for it.
    static const Table TABLE_PARSED = [] {
        auto t = read_table(EMBEDDED);
        if (!t.ok()) ::diag::panic("data/pack/qm-aliases.toml parses: " + t.error());
        return std::move(*t);
    }();
    return TABLE_PARSED;
}

std::size_t distance(std::string_view a, std::string_view b) { return triggers::levenshtein(a, b); }

std::vector<std::string> suggest(refs::Kind kind, std::string_view word) {
    std::vector<std::pair<std::size_t, std::string_view>> kept;
    for (const auto& [alias, n] : table().of(kind)) {
        (void)n;
        if (const std::size_t d = distance(word, alias); d <= 3) kept.emplace_back(d, alias);
    }
    std::stable_sort(kept.begin(), kept.end());
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kept.size() && i < 3; ++i) out.push_back(refs::base_text(kind, kept[i].second));
    return out;
}

}  // namespace pack::aliases
