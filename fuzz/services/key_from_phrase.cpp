// The recovery phrase reader on arbitrary text: a key or one of its error
// texts; a key read goes back to a phrase that reads as the same key.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/cloud/account.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto key = cloud::account::key_from_phrase(text);
    if (!key) {
        if (key.error().empty()) std::abort();
        return 0;
    }
    if (key->size() != 64) std::abort();
    auto p = cloud::account::phrase(*key);
    if (!p || p->size() != 66) std::abort();
    auto back = cloud::account::key_from_phrase(*p);
    if (!back || *back != *key) std::abort();
    return 0;
}
