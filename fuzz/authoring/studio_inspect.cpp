// The Inspector's typed fields on a map text: a kind, one of its keys and a
// typed text are drawn from the input and go through set and the map edit.
// Either an error leaves the text as it was, or toml++ reads the new text
// with that key of that object alone changed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/inspect/inspect.hpp"
#include "fuzz/driver/bytes.hpp"
#include "support/authoring/studio/inspect_map.hpp"
#include "support/toml_reference.hpp"

namespace {

using studio::edit::Kind;

const std::string MAP(inspect_fixture::MAP);

const char* ARRAYS[] = {"hero", "building", "army", "point", "object"};

// The whole document with the object's key taken out.
toml::table without(toml::table doc, Kind kind, std::string_view key) {
    toml::table* t = kind == Kind::Hero ? doc["hero"].as_table() : doc[ARRAYS[size_t(kind)]][0].as_table();
    if (!t) std::abort();
    t->erase(key);
    return doc;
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
    auto before = toml::parse(MAP);
    auto after = toml::parse(text.value());
    if (!before || !after) std::abort();
    if (without(before.table(), kind, key) != without(after.table(), kind, key)) std::abort();
    return 0;
}
