#include "game/rules/units/unit_json.hpp"

#include <limits>

namespace rules::units {

bool sign_off_from_save(record::Reader& r, bool& out) {
    const record::Token& t = r.take();
    switch (t.kind) {
        case record::Kind::Bool: out = t.b; return true;
        case record::Kind::Int: out = true; return true;  // negative, so not 0
        case record::Kind::Uint:
            if (t.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                out = t.u != 0;
                return true;
            }
            break;
        default: break;
    }
    return r.fail(record::ErrorKind::Custom, "data did not match any variant of untagged enum Saved", t);
}

bool SignOffCodec::read(record::Reader& r, bool& out) { return sign_off_from_save(r, out); }

}  // namespace rules::units

MORVEK_RECORD_FAMILY_DEFINE(rules::units::Unit)
