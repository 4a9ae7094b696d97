// The music chooser: from the mood of the current screen and the interface
// clock it answers whether the music stays, stops or changes to a named
// track; the sound state tells it back when a track started (with its
// length), cannot be read this time (backing off) or cannot be played at all.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::sound {
struct SoundTable;
}

namespace ui::jukebox {

struct Mood {
    enum class Kind : uint8_t { Silence, Menu, Authors, Map, Battle, Victory, Defeat };
    Kind kind = Kind::Silence;
    bool first = true;  // Battle only: "BkgBattle1" when true, else "BkgBattle2"

    static constexpr Mood silence() { return {}; }
    static constexpr Mood menu() { return {Kind::Menu, true}; }
    static constexpr Mood authors() { return {Kind::Authors, true}; }
    static constexpr Mood map() { return {Kind::Map, true}; }
    static constexpr Mood battle(bool first) { return {Kind::Battle, first}; }
    static constexpr Mood victory() { return {Kind::Victory, true}; }
    static constexpr Mood defeat() { return {Kind::Defeat, true}; }
    // The App's mood number: 0 and 1 the two battle tracks, 3 the main menu,
    // 4 the authors, 5 the map, 7 triumph, 8 defeat; any other is silence.
    static Mood of_app(uint8_t mood);

    bool operator==(const Mood&) const = default;
};

enum class State : uint8_t { Repeat, Once, Idle };

struct Retry {
    std::string name;
    double retry_at = 0;
    uint32_t tries = 0;
};

// What update answers.
struct Answer {
    enum class Kind : uint8_t { NoChange, Silence, Play };
    Kind kind = Kind::NoChange;
    std::string name;  // Play only

    static Answer no_change() { return {}; }
    static Answer silence() { return {Kind::Silence, {}}; }
    static Answer play(std::string name) { return {Kind::Play, std::move(name)}; }
    bool operator==(const Answer&) const = default;
};

// The candidates in order ("BkgAuthors" stands twice: it is also a map track).
extern const std::vector<std::string> CANDIDATES;

class Jukebox {
public:
    std::vector<std::string> available;
    std::vector<Retry> retries;
    std::string current;
    double ends_at = std::numeric_limits<double>::infinity();
    State state = State::Idle;
    std::string map_track = "BkgMap2";
    bool done = false;
    bool triumph = false;
    Mood mood;

    Jukebox() = default;
    explicit Jukebox(const qm::sound::SoundTable& table);

    Answer update(Mood mood, double now);
    // The track the mood wants now, with whether it repeats.
    std::optional<std::pair<std::string, bool>> wanted(double now) const;
    void started(const std::string& name, double start, double length);
    void failed(const std::string& name);
    // Seconds until the track is wanted again: 5, 10, 20, 40, then 60.
    double retry_later(const std::string& name, double now);
};

}  // namespace ui::jukebox
