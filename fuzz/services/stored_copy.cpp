// The stored copy of a fetched document on arbitrary bytes: a copy or none,
// and a copy written back reads as the same copy.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/update/fetch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto copy = record::read<update::StoredCopy>(text);
    if (!copy) return 0;
    auto again = record::read<update::StoredCopy>(record::to_text(*copy));
    if (!again || !(*again == *copy)) std::abort();
    update::Validators v = update::sane({copy->etag, copy->last_modified});
    for (const auto& x : {v.etag, v.last_modified})
        if (x && !update::sane_validator(*x)) std::abort();
    return 0;
}
