// The save decoder: the first byte picks the input's form (a save file as
// it stands, or a document that is packed first so the JSON readers get
// past the decompressor); the rest goes to the metadata reader and to the
// whole decoder. Any input gives a record or a SaveError, and a decoded
// save's metadata agrees with the metadata reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/save/load.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string file(rest);
    if (data[0] % 2 == 1) {
        auto packed = rules::save::pack_with(rest, 1);
        if (!packed.ok()) std::abort();
        file = std::move(*packed);
    }
    auto meta = rules::save::decode_meta(file);
    auto whole = rules::save::decode(file);
    if (whole.ok() && (!meta.ok() || !(meta.value() == whole.value().first))) std::abort();
    if (whole.ok()) (void)whole.value().second.same_saved(whole.value().second);
    return 0;
}
