// Watching a recorded game: the replay played back on the world map at five
// speeds, its battles offered to the battle screen, notices of what happens,
// the timeline strip to seek by day or marked moment, and the drift window
// when the record no longer agrees with the rules.
#pragma once

#include <array>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/watch.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}
namespace rules::content {
class Content;
}
namespace ui::qm_art {
class QmArt;
}
namespace ui::assets {
struct Assets;
}
namespace ui::dialog {
struct Dialog;
}
namespace ui::battle_view {
struct BattleView;
}
namespace ui::world_view {
struct MapView;
}

namespace ui::watch {

namespace rw = rules::recording::watch;

inline constexpr std::array<uint32_t, 5> SPEEDS = {1, 2, 4, 8, 16};
// Seeking runs this many times faster than the frame.
inline constexpr float SEEK_FACTOR = 60;
inline constexpr float COUNTDOWN = 3.0f;
// The wall time one frame's playback may take.
inline constexpr double PUMP_WALL_MS = 8.0;

enum class WatchState : uint8_t { Running, Seeking, BattleCountdown, BattleShown, Ended, Drifted };

struct Toast {
    std::string text;
    float life = 0;
};

// What the App lends the view for drawing.
struct Context {
    qm_art::QmArt* art = nullptr;
    const assets::Assets* assets = nullptr;
};

// The bottom panel's places in pixels.
struct Layout {
    shell::Rect panel, bar, play;
    std::array<shell::Rect, 5> tabs{};
    shell::Rect day, follow, exit;
    bool narrow = false;
};
Layout panel_layout(float w, float h, float s, bool upright);

// The debug forms used in logs and the open error: quoted texts escaped.
std::string place_text(const rw::Place& p);
std::string drift_text(const rw::Drift& d);
// Quotes, backslashes and control characters escaped.
std::string escaped(std::string_view text);
// A recorded text made fit for the screen: control characters dropped, at most `max` characters.
std::string shown_text(std::string_view text, size_t max);

// The one-line form of a story dialog.
std::string dialog_text(const dialog::Dialog& d);
// How long a notice lives at a speed factor.
float toast_life(uint32_t factor);

// The timeline's arithmetic, pure for the tests.
float mark_fraction(uint64_t day, uint64_t first, uint64_t last);
// The day a click at a fraction of the bar seeks to (halves rounded up).
uint64_t day_at(float fraction, uint64_t first, uint64_t last);
struct Group {
    float x = 0;                  // mean x of the members
    std::vector<size_t> members;  // indices into the marks, in x order
};
// Battle marks at their x positions grouped: a mark less than `gap` right
// of the previous one joins its group.
std::vector<Group> group_battles(const std::vector<std::pair<size_t, float>>& xs, float gap);
// The tooltip lines of a battle group: the count, ten battles, then "…".
std::vector<std::string> group_lines(const std::vector<rw::Mark>& marks, const Group& g, uint64_t first);

class WatchView {
public:
    static base::Result<std::shared_ptr<WatchView>, std::string> open(
        const std::filesystem::path& path, std::shared_ptr<const rules::content::Content> content,
        std::optional<std::filesystem::path> install, std::optional<std::string> map, std::optional<Screen> back,
        std::optional<rules::recording::snapshot::Package> package = std::nullopt);
    static base::Result<std::shared_ptr<WatchView>, std::string> with_player(rw::ReplayPlayer player,
                                                                             std::optional<Screen> back);
    explicit WatchView(rw::ReplayPlayer player);
    ~WatchView();
    WatchView(const WatchView&) = delete;
    WatchView& operator=(const WatchView&) = delete;

    // One frame; true when the user leaves the screen.
    bool frame(const Context& ctx, float frame_time);
    void tick(float frame_time);
    void pump(float budget);
    void choose(bool skip);
    void seek_day(uint64_t day);
    void seek_place(rw::Place place);
    void begin_seek_or_stay();
    void stop_at_drift(rw::Drift d);
    std::pair<uint64_t, uint64_t> days() const;
    uint64_t current_day() const;
    uint32_t factor() const { return SPEEDS[std::min<size_t>(speed, 4)]; }

    // The bottom panel; true when Exit was clicked.
    bool strip(const Layout& l, float s);
    void speed_tabs(const Layout& l);

    rw::ReplayPlayer player;
    uint8_t speed = 0;
    std::unique_ptr<battle_view::BattleView> battle_view;
    std::optional<Screen> back;
    size_t healed_logged = 0;
    rules::battle::PatchGlobals saved_patch = rules::battle::patch_globals();
    rules::recording::hook::ReadOnly read_only = rules::recording::hook::read_only();
    WatchState state = WatchState::Running;
    float countdown = 0;
    std::optional<rw::Drift> drift;
    std::vector<Toast> toasts;
    std::optional<rules::battle::Battle> pending_battle;
    std::unique_ptr<world_view::MapView> map_view;
    bool playing = false;
    bool follow_hero = true;
    bool battle_paused = false;

private:
    // The battle groups of the timeline, kept while the marks and the bar stay.
    struct GroupCache {
        size_t marks = 0;
        std::array<float, 4> key{};
        std::vector<Group> groups;
        bool valid = false;
    };
    GroupCache group_cache_;

    void give_back(battle_view::BattleView view);
    void draw_timeline(const Layout& l, float s);
    bool battle_controls(const Layout& l);
    void draw_toasts(float s);
    bool drift_window(float s);
};

// A shown battle stands waiting for a recorded action it does not have:
// undecided, its actions used up, the player's unit to act with no move
// under way.
bool waits_for_action(const battle_view::BattleView& v);

// Opens the record of the game in play (the live recording session's file).
base::Result<Screen, std::string> open_record(const rules::playthrough::Game& game, const Screen& back);
// The same for a player's choice: a record that does not open is logged and
// said in a dialog at the back of `dialogs`, and nothing is answered.
std::optional<Screen> open_record_or_say(const rules::playthrough::Game& game, const Screen& back,
                                         std::deque<dialog::Dialog>& dialogs);
// Opens a record file of the replays folder, played with `content`.
base::Result<Screen, std::string> open_file(const std::filesystem::path& path,
                                            std::shared_ptr<const rules::content::Content> content, const Screen& back);

}  // namespace ui::watch
