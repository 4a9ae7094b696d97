// The Inspector's typed fields on a map text: a kind, one of its keys and a
// typed text are drawn from the input and go through set and the map edit.
// Either an error leaves the text as it was, or the project's TOML 1.1
// reader reads the new text with that key of that object alone changed.
// (An older reader's limits are not the rules: TOML 1.1 allows a line break
// inside an inline table, and a float of any length.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/inspect/inspect.hpp"
#include "core/toml/document.hpp"
#include "core/toml/number.hpp"
#include "fuzz/driver/bytes.hpp"
#include "support/authoring/studio/inspect_map.hpp"

namespace {

using studio::edit::Kind;

const std::string MAP(inspect_fixture::MAP);

const char* ARRAYS[] = {"hero", "building", "army", "point", "object"};

// The edited object: the hero's table, or the first of its kind's array.
toml_doc::Value object_of(const toml_doc::Document& doc, Kind kind) {
    const toml_doc::Key k = doc.root().find(ARRAYS[size_t(kind)]);
    if (!k) std::abort();
    toml_doc::Value v = k.value();
    if (kind != Kind::Hero) {
        if (v.kind() != toml_doc::Kind::Array || v.size() == 0) std::abort();
        v = *v.elements().begin();
    }
    if (v.kind() != toml_doc::Kind::Table) std::abort();
    return v;
}

// The value as values compare, whatever its spelling; the object's key
// `skip` is left out.
void canon(toml_doc::Value v, toml_doc::Value object, std::string_view skip, std::string& out) {
    using toml_doc::Kind;
    switch (v.kind()) {
        case Kind::Table:
            out += '{';
            for (toml_doc::Key k : v.keys()) {
                if (v == object && k.name() == skip) continue;
                out += std::to_string(k.name().size()) + ':' + std::string(k.name()) + '=';
                canon(k.value(), object, skip, out);
                out += ',';
            }
            out += '}';
            return;
        case Kind::Array:
            out += '[';
            for (toml_doc::Value e : v.elements()) {
                canon(e, object, skip, out);
                out += ',';
            }
            out += ']';
            return;
        case Kind::String: out += 's' + std::to_string(v.text().size()) + ':' + std::string(v.text()); return;
        case Kind::Boolean: out += v.boolean() ? "true" : "false"; return;
        case Kind::Integer: {
            const auto n = toml_doc::to_integer(v.literal());
            out += n ? 'i' + toml_doc::decimal(*n) : "i?" + std::string(v.literal());
            return;
        }
        case Kind::Float: {
            const auto x = toml_doc::to_float(v.literal());
            out += x ? 'f' + toml_doc::float_text(*x) : "f?" + std::string(v.literal());
            return;
        }
        case Kind::DateTime: out += 'd' + std::string(v.raw()); return;
    }
}

std::string all_but(const toml_doc::Document& doc, Kind kind, std::string_view key) {
    std::string out;
    canon(doc.root(), object_of(doc, kind), key, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_driver::Bytes in{data, size};
    const Kind kind = Kind(in.take() % 5);
    const auto& keys = studio::inspect::keys_of(kind);
    const std::string_view key = keys[in.take() % keys.size()];
    const std::string typed(reinterpret_cast<const char*>(in.p), in.n);
    const studio::edit::Locator at{"maps/m/map.toml", kind,
                                   kind == Kind::Building ? std::optional<std::string>("mill")
                                   : kind == Kind::Army   ? std::optional<std::string>("band")
                                   : kind == Kind::Point  ? std::optional<std::string>("p")
                                                          : std::nullopt,
                                   0};
    auto edit = studio::inspect::set(at, key, typed);
    if (!edit) return 0;
    auto text = studio::edit::apply_to_text(MAP, edit.value());
    if (!text) return 0;
    auto before = toml_doc::parse(MAP);
    auto after = toml_doc::parse(text.value());
    if (!before.ok() || !after.ok()) std::abort();
    if (all_but(*before, kind, key) != all_but(*after, kind, key)) std::abort();
    return 0;
}
