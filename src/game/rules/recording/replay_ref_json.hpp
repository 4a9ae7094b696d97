// The JSON form of a replay reference, and the save metadata's "replay"
// value.
#pragma once

#include <optional>

#include "core/record/record.hpp"
#include "game/rules/recording/replay_ref.hpp"

namespace rules::recording::file {

template <class = void>
const auto& describe(record::Of<ReplayRef>) {
    using record::field;
    static const auto d =
        record::fields<ReplayRef>("ReplayRef", field("file", &ReplayRef::file), field("pos", &ReplayRef::pos),
                                  field("tag", &ReplayRef::tag).or_default().skip_if(record::when_none));
    return d;
}

// A reference whose file name is not a replay file name reads as none, so a
// save cannot point outside the replays folder.
struct ReplayPlace {
    static void write(record::Writer& w, const std::optional<ReplayRef>& v) {
        record::Codec<std::optional<ReplayRef>>::write(w, v);
    }
    static bool read(record::Reader& r, std::optional<ReplayRef>& out) { return replay_place(r, out); }
};

}  // namespace rules::recording::file
