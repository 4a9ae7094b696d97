#include "authoring/studio/brush/object_rows.hpp"

#include <algorithm>

#include "core/toml/document.hpp"
#include "core/toml/number.hpp"

namespace studio::brush {

namespace {

std::optional<std::pair<std::int64_t, std::int64_t>> cell_in(toml_doc::Value table) {
    const toml_doc::Key cell = table.find("cell");
    if (!cell || cell.value().kind() != toml_doc::Kind::Array || cell.value().size() != 2) return std::nullopt;
    std::optional<long long> xy[2];
    int i = 0;
    for (const toml_doc::Value v : cell.value().elements()) {
        if (v.kind() != toml_doc::Kind::Integer) return std::nullopt;
        const auto n = toml_doc::to_integer(v.literal());
        if (!n) return std::nullopt;
        xy[i++] = n->as_i64();
    }
    if (!xy[0] || !xy[1]) return std::nullopt;
    return std::pair<std::int64_t, std::int64_t>{*xy[0], *xy[1]};
}

// The one entry table of a fragment: the first member of a top-level array
// of tables, or the first table.
std::optional<toml_doc::Value> entry_of(const toml_doc::Document& doc) {
    std::optional<toml_doc::Value> best;
    for (const toml_doc::Key key : doc.root().keys()) {
        toml_doc::Value v = key.value();
        if (v.kind() == toml_doc::Kind::Array && v.is_table_array()) {
            for (const toml_doc::Value m : v.elements()) {
                v = m;
                break;
            }
        }
        if (v.kind() != toml_doc::Kind::Table) continue;
        if (!best || v.span().start < best->span().start) best = v;
    }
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
                ObjectRow row{index, std::string(kind.value().text()), *cell, {}};
                if (const toml_doc::Key sprite = m.find("sprite"); sprite && sprite.value().kind() == toml_doc::Kind::String)
                    row.sprite = std::string(sprite.value().text());
                rows.push_back(std::move(row));
            }
        }
        ++index;
    }
    return rows;
}

std::optional<std::pair<std::int64_t, std::int64_t>> cell_of_fragment(std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    const auto entry = entry_of(doc.value());
    if (!entry) return std::nullopt;
    return cell_in(*entry);
}

std::optional<std::string> retarget(std::string_view text, std::int64_t x, std::int64_t y,
                                    const std::optional<std::string>& id) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    const auto entry = entry_of(doc.value());
    if (!entry || !cell_in(*entry)) return std::nullopt;
    struct Piece {
        toml_doc::Span span;
        std::string with;
    };
    std::vector<Piece> pieces{{entry->find("cell").value().span(), "[" + std::to_string(x) + ", " + std::to_string(y) + "]"}};
    if (id) {
        const toml_doc::Key old = entry->find("id");
        if (!old) return std::nullopt;
        pieces.push_back({old.value().span(), '"' + *id + '"'});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.span.start > b.span.start; });
    std::string out(text);
    for (const Piece& p : pieces) out.replace(p.span.start, p.span.end - p.span.start, p.with);
    return out;
}

}  // namespace studio::brush
