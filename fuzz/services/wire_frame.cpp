// Frames of arbitrary bytes: decode fails with a frame or JSON text, or
// gives a header and a body that encode back to the same header text and
// body, the body a view into the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/wire/ack.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/frame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto s = wire::frame::split(bytes);
    if (s) {
        if (s->body.data() + s->body.size() != bytes.data() + bytes.size()) std::abort();
        auto again = wire::frame::encode_json(s->header, s->body);
        if (!again || *again != bytes) std::abort();
    } else if (s.error().text().rfind("framed body: ", 0) != 0) {
        std::abort();
    }
    auto m = wire::frame::decode<wire::cloud::SaveMeta>(bytes);
    if (m) {
        // The decoded body is a view into the bytes it was read from: keep them.
        const std::string again = wire::frame::encode(m->header, m->body).value();
        auto back = wire::frame::decode<wire::cloud::SaveMeta>(again);
        if (!back || !(back->header == m->header) || back->body != m->body) std::abort();
    }
    auto a = wire::frame::decode<wire::Ack>(bytes);
    if (!a && a.error().text().empty()) std::abort();
    return 0;
}
