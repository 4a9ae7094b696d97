// The save form of the map-event interpreter's state. The flag store is
// written as UTF-8 text and read back into the source game's bytes; older
// saves wrote it as a list of flag names.
#pragma once

#include "formats/qm/text/text.hpp"
#include "core/record/record.hpp"
#include "game/rules/events/engine.hpp"

namespace rules::events {

struct FlagsCodec {
    static void write(record::Writer& w, const std::string& flags) {
        record::Codec<std::string>::write(w, qm::text::decode_cp1251(flags));
    }
    static bool read(record::Reader& r, std::string& out) {
        if (r.peek() == record::Kind::String) {
            std::string text;
            if (!record::Codec<std::string>::read(r, text)) return false;
            out = qm::text::encode_any(text);
            return true;
        }
        if (r.peek() == record::Kind::BeginArray) {
            std::vector<std::string> names;
            if (!record::Codec<std::vector<std::string>>::read(r, names)) return false;
            out.clear();
            for (const std::string& n : names) (out += qm::text::encode_any(n)) += EventEngine::FLAG_END;
            return true;
        }
        return r.fail(record::ErrorKind::Custom, "data did not match any variant of untagged enum Saved", r.next());
    }
};

template <class = void>
const auto& describe(record::Of<Answer>) {
    static const auto d = record::enum_names<Answer>("Answer", {"Yes", "No"});
    return d;
}

template <class = void>
const auto& describe(record::Of<AtBuilding>) {
    static const auto d =
        record::fields<AtBuilding>("Building", record::field("number", &AtBuilding::number)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<AtPoint>) {
    static const auto d = record::fields<AtPoint>("Point", record::field("number", &AtPoint::number)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Place>) {
    static const auto d = record::variant_names<Place>("Place", {"Building", "Point"});
    return d;
}

template <class = void>
const auto& describe(record::Of<EventState>) {
    using record::field;
    using S = EventState;
    static const auto d = record::fields<S>("EventState", field("answer", &S::answer), field("times", &S::times),
                                            field("start", &S::start), field("last_fired", &S::last_fired),
                                            field("odd_answer", &S::odd_answer))
                              .object_only();
    return d;
}

template <class = void>
const auto& describe(record::Of<EventEngine>) {
    using record::field;
    using E = EventEngine;
    static const auto d =
        record::fields<E>("EventEngine", field("state", &E::state), field("flags", &E::flags).template as<FlagsCodec>(),
                          field("journal", &E::journal), field("completed", &E::completed),
                          field("pending", &E::pending), field("last_place", &E::last_place),
                          field("fresh_visit", &E::fresh_visit).or_default(), field("meeting", &E::meeting),
                          field("last_met", &E::last_met), field("ended", &E::ended),
                          field("edits", &E::edits).or_default(), field("branch", &E::branch),
                          field("random_digit", &E::random_digit),
                          field("tutorial_done", &E::tutorial_done).or_default(), field("window", &E::window))
            .object_only();
    return d;
}

}  // namespace rules::events
