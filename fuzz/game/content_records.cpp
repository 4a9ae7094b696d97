// The record readers of the content: the rules record, a squad unit, a
// pack. The first byte picks the reader; the rest is the JSON text. Any
// input gives a value or a reader error, and a value written back reads
// again to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/record/record.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/items/inventory_json.hpp"
#include "game/rules/units/unit_json.hpp"

namespace {

template <class T>
void round_trip(std::string_view text) {
    auto r = record::read<T>(text);
    if (!r.ok()) return;
    auto again = record::read<T>(record::to_text(*r));
    if (!again.ok() || record::to_text(*again) != record::to_text(*r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: round_trip<rules::content::ExperimentalRules>(text); break;
        case 1: round_trip<rules::units::Unit>(text); break;
        default: round_trip<rules::items::Inventory>(text); break;
    }
    return 0;
}
