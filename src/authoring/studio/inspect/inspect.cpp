#include "authoring/studio/inspect/inspect.hpp"

#include <charconv>
#include <cstdint>

#include "core/i18n/fill.hpp"
#include "core/toml/document.hpp"
#include "core/toml/edit.hpp"
#include "core/toml/number.hpp"

namespace studio::inspect {

namespace {

std::string_view trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

template <class T>
std::optional<T> whole(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T n{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

// Every integer inside fits 64 signed bits, as TOML asks of its readers.
bool fits_i64(const toml_doc::Value& v) {
    switch (v.kind()) {
        case toml_doc::Kind::Integer: {
            const auto n = toml_doc::to_integer(v.raw());
            return n && n->as_i64();
        }
        case toml_doc::Kind::Array:
            for (const toml_doc::Value e : v.elements())
                if (!fits_i64(e)) return false;
            return true;
        case toml_doc::Kind::Table:
            for (const toml_doc::Key k : v.keys())
                if (!fits_i64(k.value())) return false;
            return true;
        default: return true;
    }
}

// The keys whose value is a list: set as one, a list written on several
// lines stays on several lines.
bool list_key(std::string_view key) {
    for (std::string_view k : {"classes", "troops", "recruit", "garrison"})
        if (key == k) return true;
    return false;
}

std::string fill(std::string_view pattern, std::string_view key, std::string_view text) {
    return i18n::fill(pattern, {{"key", std::string(key)}, {"text", std::string(text)}});
}

}  // namespace

Type ty_of(std::string_view key) {
    for (std::string_view k : {"gold", "mana", "income", "radius", "gold_max", "sprite"})
        if (key == k) return Type::Whole;
    if (key == "active") return Type::Switch;
    if (key == "cell") return Type::Cell;
    for (std::string_view k : {"classes", "troops", "leader", "size", "recruit", "garrison"})
        if (key == k) return Type::TomlValue;
    return Type::Text;
}

const std::vector<std::string_view>& keys_of(edit::Kind kind) {
    static const std::vector<std::string_view> KEYS[] = {
        {"cell", "classes", "gold", "mana", "troops"},
        {"id", "type", "name", "description", "cell", "size", "faction", "income", "gold_max", "garrison", "recruit"},
        {"id", "name", "cell", "faction", "model", "ship", "gold", "troops", "leader", "battle"},
        {"id", "cell", "radius", "active"},
        {"kind", "cell", "sprite"},
    };
    return KEYS[size_t(kind)];
}

std::string_view label_of(std::string_view key) {
    static constexpr std::pair<std::string_view, std::string_view> LABELS[] = {
        {"id", "Id"},
        {"type", "Type"},
        {"name", "Name"},
        {"description", "Description"},
        {"cell", "Cell"},
        {"size", "Size"},
        {"faction", "Faction"},
        {"income", "Income"},
        {"gold_max", "Max gold"},
        {"garrison", "Garrison"},
        {"recruit", "Recruit"},
        {"model", "Model"},
        {"ship", "Ship"},
        {"gold", "Gold"},
        {"mana", "Mana"},
        {"troops", "Troops"},
        {"leader", "Leader"},
        {"battle", "Battle"},
        {"radius", "Radius"},
        {"active", "Active"},
        {"kind", "Kind"},
        {"sprite", "Sprite"},
        {"classes", "Classes"},
    };
    for (const auto& [k, l] : LABELS)
        if (k == key) return l;
    return key;
}

base::Result<base::Unit, std::string> known(edit::Kind kind, std::string_view key) {
    for (std::string_view k : keys_of(kind))
        if (k == key) return base::Unit{};
    return base::err("[[" + std::string(edit::kind_name(kind)) + "]] has no key `" + std::string(key) + "`");
}

namespace {

// The kind's fields with what the parsed text holds; none set without one.
std::vector<Field> fields_in(const toml_doc::Document* doc, const edit::Locator& at) {
    std::vector<Field> out;
    for (std::string_view k : keys_of(at.kind)) out.push_back(Field{std::nullopt, k, ty_of(k)});
    if (!doc) return out;
    auto table = edit::table_ref(*doc, at);
    if (!table) return out;
    for (Field& f : out) {
        const toml_doc::Key key = table.value().find(f.key);
        if (!key) continue;
        const toml_doc::Value v = key.value();
        if (v.kind() == toml_doc::Kind::Table || v.is_table_array()) continue;
        f.value = v.kind() == toml_doc::Kind::String ? std::string(v.text()) : std::string(trimmed(v.raw()));
    }
    return out;
}

}  // namespace

const std::vector<Field>& FieldsCache::fields(std::string_view text, const edit::Locator& at) {
    if (!read_ || text != text_) {
        text_ = std::string(text);
        auto doc = toml_doc::parse(text);
        doc_.reset();
        if (doc) doc_.emplace(std::move(doc).value());
        read_ = true;
        at_.reset();
    }
    if (at_ != at) {
        fields_ = fields_in(doc_ ? &*doc_ : nullptr, at);
        at_ = at;
    }
    return fields_;
}

base::Result<edit::Edit, std::string> set(const edit::Locator& at, std::string_view key, std::string_view text) {
    if (auto k = known(at.kind, key); !k) return base::err(k.error());
    const std::string name(key);
    const auto one = [&](toml_doc::edit::Value v) { return edit::Edit{edit::Edit::Set{at, name, std::move(v)}}; };
    switch (ty_of(key)) {
        case Type::Whole:
            if (const auto n = whole<std::int64_t>(text)) return one(toml_doc::edit::Value::integer(*n));
            return base::err(fill("`{key}` takes a whole number, not \"{text}\"", key, text));
        case Type::Switch:
            if (trimmed(text) == "true" || trimmed(text) == "false")
                return one(toml_doc::edit::Value::boolean(trimmed(text) == "true"));
            return base::err(fill("`{key}` takes true or false, not \"{text}\"", key, text));
        case Type::Cell: {
            std::string_view rest = trimmed(text);
            while (!rest.empty() && rest.front() == '[') rest.remove_prefix(1);
            while (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
            std::vector<std::int32_t> xy;
            bool ok = true;
            for (size_t from = 0;;) {
                const size_t comma = rest.find(',', from);
                const auto n =
                    whole<std::int32_t>(rest.substr(from, comma == std::string_view::npos ? rest.npos : comma - from));
                ok = ok && n.has_value();
                if (n) xy.push_back(*n);
                if (comma == std::string_view::npos) break;
                from = comma + 1;
            }
            if (!ok || xy.size() != 2) return base::err(fill("`{key}` takes x, y, not \"{text}\"", key, text));
            return one(edit::cell_value(xy[0], xy[1]));
        }
        case Type::TomlValue: {
            // The reader's own verdict first: a value the writer would take
            // (a number out of range, say) may still not be TOML.
            auto read = toml_doc::parse("v = " + std::string(trimmed(text)) + "\n");
            if (!read) return base::err("`" + name + "`: " + read.error().message);
            const toml_doc::Value read_v = read.value().root().find("v").value();
            if (!fits_i64(read_v)) return base::err("`" + name + "`: a whole number past 64 bits");
            if (list_key(key) && read_v.kind() == toml_doc::Kind::Array) {
                std::vector<toml_doc::edit::Value> values;
                for (const toml_doc::Value e : read_v.elements()) {
                    std::optional<toml_doc::edit::Value> v = toml_doc::edit::Value::parse(trimmed(e.raw()));
                    if (!v) return base::err("`" + name + "`: not one TOML value");
                    values.push_back(std::move(*v));
                }
                return edit::Edit{edit::Edit::SetList{at, name, std::move(values)}};
            }
            std::optional<toml_doc::edit::Value> v = toml_doc::edit::Value::parse(trimmed(text));
            if (!v) return base::err("`" + name + "`: not one TOML value");
            return one(std::move(*v));
        }
        case Type::Text: break;
    }
    // Quoted and escaped by the writer: quotes, backslashes, line breaks and
    // brackets stay inside the one string.
    return one(toml_doc::edit::Value::string(text));
}

base::Result<edit::Edit, std::string> reset(const edit::Locator& at, std::string_view key) {
    if (auto k = known(at.kind, key); !k) return base::err(k.error());
    return edit::Edit{edit::Edit::RemoveKey{at, std::string(key)}};
}

}  // namespace studio::inspect
