// The save form of the map-event interpreter's state. The flag store is
// written as UTF-8 text and read back into the source game's bytes.
#pragma once

#include "qm/text/text.hpp"
#include "record/record.hpp"
#include "rules/events/engine.hpp"

namespace rules::events {

struct FlagsCodec {
    static void write(record::Writer& w, const std::string& flags) {
        record::Codec<std::string>::write(w, qm::text::decode_cp1251(flags));
    }
    static bool read(record::Reader& r, std::string& out) {
        std::string text;
        if (!record::Codec<std::string>::read(r, text)) return false;
        out = qm::text::encode_any(text);
        return true;
    }
};

inline const auto& describe(record::Of<EventState>) {
    static const auto d =
        record::fields<EventState>("EventState", record::field("last_fired", &EventState::last_fired))
            .object_only()
            .extra(&EventState::other);
    return d;
}

inline const auto& describe(record::Of<EventEngine>) {
    using record::field;
    using E = EventEngine;
    static const auto d = record::fields<E>("EventEngine", field("state", &E::state),
                                            field("flags", &E::flags).as<FlagsCodec>(),
                                            field("journal", &E::journal), field("completed", &E::completed))
                              .object_only()
                              .extra(&E::other);
    return d;
}

}  // namespace rules::events
