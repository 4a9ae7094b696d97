// The save decoder: the first byte picks the input's form (a save file as
// it stands, or the document inside one); the rest goes to the metadata
// reader and to the whole decoder. Any input gives a record or a
// SaveError, and a decoded save's metadata agrees with the metadata reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/rules/save/load.hpp"
#include "support/game/rules/same_saved.hpp"

// Tighter than the program's cap, through the same parameter: a stream that
// inflates without end stops at a megabyte.
constexpr std::size_t CAP = std::size_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Odd: the rest is a document as the decompressor hands it on, so the
    // JSON readers get it without the cost of packing it first.
    const bool text = data[0] % 2 == 1;
    auto meta = text ? rules::save::decode_meta_text(rest) : rules::save::decode_meta(rest, CAP);
    auto whole = text ? rules::save::decode_text(rest) : rules::save::decode(rest, CAP);
    if (whole.ok() && (!meta.ok() || !(meta.value() == whole.value().first))) std::abort();
    if (whole.ok()) (void)morvek_test::same_saved(whole.value().second, whole.value().second);
    return 0;
}
