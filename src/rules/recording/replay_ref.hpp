// Stand-in for rules::recording: ReplayRef, its JSON forms and replay_name_ok are real; session::current_save_point is a placeholder that knows no session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/record.hpp"

namespace rules::recording::file {

// Where a save stands in its play-through's replay file.
struct ReplayRef {
    std::string file;  // a name only, which replay_name_ok accepts
    std::uint64_t pos = 0;
    std::optional<std::uint64_t> tag;
    bool operator==(const ReplayRef&) const = default;
};

inline const auto& describe(record::Of<ReplayRef>) {
    using record::field;
    static const auto d = record::fields<ReplayRef>("ReplayRef", field("file", &ReplayRef::file),
                                                    field("pos", &ReplayRef::pos),
                                                    field("tag", &ReplayRef::tag).or_default().skip_if(record::when_none));
    return d;
}

// "replay-", one or more ASCII digits, ".mvreplay".
bool replay_name_ok(std::string_view name);

// The save metadata's "replay": a reference whose file name is not a
// replay file name reads as none, so a save cannot point outside the
// replays folder.
struct ReplayPlace {
    static void write(record::Writer& w, const std::optional<ReplayRef>& v) {
        record::Codec<std::optional<ReplayRef>>::write(w, v);
    }
    static bool read(record::Reader& r, std::optional<ReplayRef>& out) {
        if (!record::Codec<std::optional<ReplayRef>>::read(r, out)) return false;
        if (out && !replay_name_ok(out->file)) out.reset();
        return true;
    }
};

}  // namespace rules::recording::file

namespace rules::recording::session {

// The replay place of the session recording on this thread, if any.
std::optional<file::ReplayRef> current_save_point();

}  // namespace rules::recording::session
