#include "authoring/studio/brush/object_rows.hpp"

#include <algorithm>

#include "authoring/studio/edit/map_edit.hpp"
#include "core/toml/document.hpp"
#include "core/toml/edit.hpp"
#include "core/toml/number.hpp"

namespace studio::brush {

namespace {

namespace te = toml_doc::edit;

std::optional<std::int64_t> integer_of(toml_doc::Value v) {
    if (v.kind() != toml_doc::Kind::Integer) return std::nullopt;
    const auto n = toml_doc::to_integer(v.literal());
    if (!n) return std::nullopt;
    return n->as_i64();
}

// The first two elements of `cell`, when both are integers.
std::optional<Cell> cell_in(toml_doc::Value table) {
    const toml_doc::Key cell = table.find("cell");
    if (!cell || cell.value().kind() != toml_doc::Kind::Array || cell.value().size() < 2) return std::nullopt;
    std::optional<std::int64_t> xy[2];
    int i = 0;
    for (const toml_doc::Value v : cell.value().elements()) {
        xy[i] = integer_of(v);
        if (!xy[i] || ++i == 2) break;
    }
    if (!xy[0] || !xy[1]) return std::nullopt;
    return Cell{*xy[0], *xy[1]};
}

// The top-level key written first.
toml_doc::Key first_key(const toml_doc::Document& doc) {
    toml_doc::Key best;
    for (const toml_doc::Key key : doc.root().keys())
        if (!best || key.span().start < best.span().start) best = key;
    return best;
}

}  // namespace

std::vector<ObjectRow> object_rows(std::string_view text) {
    std::vector<ObjectRow> rows;
    auto doc = toml_doc::parse(text);
    if (!doc) return rows;
    const toml_doc::Key objects = doc.value().root().find("object");
    if (!objects || objects.value().kind() != toml_doc::Kind::Array) return rows;
    std::size_t index = 0;
    for (const toml_doc::Value m : objects.value().elements()) {
        if (m.kind() == toml_doc::Kind::Table) {
            const toml_doc::Key kind = m.find("kind");
            const auto cell = cell_in(m);
            if (kind && kind.value().kind() == toml_doc::Kind::String && cell) {
                ObjectRow row{index, std::string(kind.value().text()), *cell, std::nullopt};
                if (const toml_doc::Key sprite = m.find("sprite")) row.sprite = integer_of(sprite.value());
                rows.push_back(std::move(row));
            }
        }
        ++index;
    }
    return rows;
}

std::string object_fragment(std::string_view kind, std::int64_t x, std::int64_t y, bool with_sprite,
                            std::uint8_t sprite) {
    std::string out = "[[object]]\nkind = " + te::quoted(kind) + "\ncell = [" + std::to_string(x) + ", " +
                      std::to_string(y) + "]\n";
    if (with_sprite) out += "sprite = " + std::to_string(sprite) + "\n";
    return out;
}

std::optional<Cell> cell_of_fragment(std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    const toml_doc::Key key = first_key(doc.value());
    if (!key || key.value().kind() != toml_doc::Kind::Array) return std::nullopt;
    for (const toml_doc::Value first : key.value().elements()) {
        if (first.kind() != toml_doc::Kind::Table) return std::nullopt;
        return cell_in(first);
    }
    return std::nullopt;
}

std::optional<std::string> retarget(std::string_view text, std::int64_t x, std::int64_t y,
                                    const std::optional<std::string>& id) {
    auto doc = te::parse(text);
    if (!doc) return std::nullopt;
    te::Table& root = doc.value().root;
    // Entries stand in file order.
    if (root.entries.empty()) return std::nullopt;
    te::Entry& first = root.entries.front();
    te::ArrayOfTables* tables = first.item.tables();
    if (!tables || tables->members.empty()) return std::nullopt;
    te::Table& table = *tables->members.front();
    edit::put(table, "cell", edit::cell_value(x, y));
    if (id) edit::put(table, "id", te::Value::string(*id));
    if (first.name == "army") {
        // The leader's table rebuilt without its name, each other value as written.
        te::Entry* leader = table.find("leader");
        te::Value* value = leader ? leader->item.value() : nullptr;
        if (value && value->kind == toml_doc::Kind::Table) {
            auto read = toml_doc::parse("v = " + value->written());
            if (!read) return std::nullopt;
            const toml_doc::Key v = read.value().root().find("v");
            if (v && v.value().find("name")) {
                std::vector<std::pair<std::string, toml_doc::Key>> keys;
                for (const toml_doc::Key k : v.value().keys())
                    if (k.name() != "name") keys.emplace_back(std::string(k.name()), k);
                std::sort(keys.begin(), keys.end(),
                          [](const auto& a, const auto& b) { return a.second.span().start < b.second.span().start; });
                std::vector<std::pair<std::string, te::Value>> kept;
                for (const auto& [name, k] : keys) {
                    auto one = te::Value::parse(k.value().raw());
                    if (!one) return std::nullopt;
                    kept.emplace_back(name, std::move(*one));
                }
                edit::put(table, "leader", te::Value::inline_table(std::move(kept)));
            }
        }
    }
    return doc.value().write();
}

}  // namespace studio::brush
