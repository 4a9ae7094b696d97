#include "game/rules/items/cells_json.hpp"

namespace rules::items {

bool deserialize_cells(record::Reader& r, units::Cells& out) {
    const record::Token& open = r.take();
    if (open.kind != record::Kind::BeginArray) return r.invalid_type(open, "at most six item cells");
    out = {};
    size_t n = 0;
    while (r.peek() != record::Kind::EndArray && r.peek() != record::Kind::End) {
        if (n == out.size()) {
            // Count the rest for the message, without reading them.
            const record::Token& at = r.next();
            size_t count = n;
            while (r.peek() != record::Kind::EndArray && r.peek() != record::Kind::End) {
                r.skip();
                ++count;
            }
            return r.invalid_length(count, "at most six item cells", at);
        }
        if (!record::Codec<std::optional<uint32_t>>::read(r, out[n])) return false;
        ++n;
    }
    r.take();
    return true;
}

}  // namespace rules::items
