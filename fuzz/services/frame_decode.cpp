// The save frame on arbitrary bytes: a header and body or a WireError; a
// decoded frame encodes back to a frame that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/wire/cloud/save.hpp"
#include "services/wire/frame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto f = wire::frame::decode<wire::cloud::SaveMeta>(bytes);
    if (!f) return 0;
    (void)validate(f->header);
    // The header as written again may be longer than it came (escapes).
    if (wire::to_json(f->header).size() > wire::frame::MAX_HEADER) return 0;
    auto again = wire::frame::encode(f->header, f->body);
    if (!again) std::abort();
    auto back = wire::frame::decode<wire::cloud::SaveMeta>(*again);
    if (!back || !(back->header == f->header) || back->body != f->body) std::abort();
    return 0;
}
