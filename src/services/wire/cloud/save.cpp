#include "services/wire/cloud/save.hpp"

#include "services/wire/check.hpp"

namespace wire::cloud {

using namespace wire::error;

Checked validate(const SaveMeta& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::key("game", v.game, 128));
    WIRE_TRY(check::key("map", v.map, 128));
    if (!v.device_id.empty()) WIRE_TRY(check::hex("device_id", v.device_id, 32, 32));
    WIRE_TRY(check::text("device", v.device, 256));
    WIRE_TRY(check::optional_text("name", v.name, 200));
    WIRE_TRY(check::time("saved_at", v.saved_at));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(check::at_most("size", v.size, MAX_SAVE_BYTES));
    WIRE_TRY(check::hex("sha256", v.sha256, 64, 64));
    if (!v.raw_sha256.empty()) WIRE_TRY(check::hex("raw_sha256", v.raw_sha256, 64, 64));
    return ok();
}

Checked validate(const SaveList& v) {
    WIRE_TRY(check::count("saves", v.saves.size(), 10000));
    for (const auto& e : v.saves) {
        WIRE_TRY(check::key("id", e.id, 128));
        WIRE_TRY(validate(e.meta));
    }
    return ok();
}

Checked validate(const SavePut& v) { return check::key("id", v.id, 128); }

}  // namespace wire::cloud
