// Watching a replay: the file indexed into restore points, battle spans and
// a timeline of marks, played forward within a time budget, sought by day
// or place through its keyframes and checkpoints, and battles handed to the
// battle screen and taken back.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/play.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace rules::content {
class Content;
}

namespace rules::recording::watch {

// A point in a replay: the segment, then the entry within it.
struct Place {
    size_t seg = 0;
    size_t index = 0;
    auto operator<=>(const Place&) const = default;
};

struct Drift {
    std::string version;
    std::string reason;
    uint64_t day = 0;
    Place at;
    bool operator==(const Drift&) const = default;
};

namespace mark {
struct RestorePoint {
    bool operator==(const RestorePoint&) const = default;
};
struct Taken {
    std::string name;
    bool operator==(const Taken&) const = default;
};
struct HeroFell {
    bool operator==(const HeroFell&) const = default;
};
struct Victory {
    bool operator==(const Victory&) const = default;
};
struct Battle {
    std::vector<std::string> player;
    std::vector<std::string> enemy;
    bool attacker = false;
    bool operator==(const Battle&) const = default;
};
}  // namespace mark

using MarkKind = std::variant<mark::RestorePoint, mark::Taken, mark::HeroFell, mark::Victory, mark::Battle>;

struct Mark {
    MarkKind kind;
    uint64_t day = 0;
    Place at;
    bool operator==(const Mark&) const = default;
};

// Entry ranges (j, k] of a segment's battles: from a StartBattle at j to the
// next StartBattle, ResolveBattle or RetreatBattle at k (or the end).
using Span = std::pair<size_t, size_t>;
std::vector<Span> battle_spans(const std::vector<stream::Entry>& entries);
bool inside_battle(const std::vector<Span>& spans, size_t index);

// A restore point found for a seek: its place and its compressed body,
// which lives as long as the player.
struct Point {
    Place at;
    std::string_view body;
};

enum class Stepped { Done, BudgetSpent, BattleReady, Ended };
using StepResult = std::variant<Stepped, Drift>;
using Seek = std::variant<std::monostate, uint64_t, Place>;

class ReplayPlayer {
public:
    static base::Result<ReplayPlayer, std::string> open(const std::filesystem::path& path,
                                                        std::shared_ptr<const content::Content> content,
                                                        std::optional<std::filesystem::path> install = std::nullopt,
                                                        std::optional<std::string> map = std::nullopt,
                                                        std::optional<snapshot::Package> package = std::nullopt);
    ReplayPlayer(file::ReplayFile replay, std::shared_ptr<const content::Content> content,
                 std::optional<std::filesystem::path> install, std::optional<std::string> map,
                 std::optional<snapshot::Package> package = std::nullopt);
    ~ReplayPlayer();
    ReplayPlayer(ReplayPlayer&&) noexcept;

    // Plays until the budget is spent, a battle is ready for the screen,
    // the replay ends or it drifts; the hook is left disarmed.
    StepResult pump(bool show_battles, float& budget);
    StepResult step(float& budget, bool show_battles);

    base::Result<playthrough::Game, std::string> restore(std::string_view body) const;
    std::optional<Drift> start_at(size_t seg, size_t index, std::string_view body);
    std::optional<Point> checkpoint_before(size_t seg, size_t index) const;
    std::optional<Point> checkpoint_before_day(uint64_t day) const;
    std::optional<Drift> begin_seek_day(uint64_t day);
    std::optional<Drift> begin_seek_place(Place place);

    std::vector<actions::BattleAct> take_battle_actions();
    std::optional<Drift> return_battle(battle::Battle b, const std::vector<actions::BattleAct>& left);

    StepResult heal_from(Place at, std::string text);

    uint64_t first_day() const;
    uint64_t last_day() const;

    const header::ReplayHeader& header() const { return replay_.header; }
    const std::vector<file::Segment>& segments() const { return replay_.segments; }
    // Where the read of the file ended, and why when a record there did not decode.
    uint64_t read_end() const { return replay_.end; }
    const std::string& read_stop() const { return replay_.stop; }
    const std::vector<Mark>& marks() const { return marks_; }
    const std::vector<Drift>& healed() const { return healed_; }
    const std::vector<std::vector<Span>>& spans() const { return spans_; }
    const std::optional<Drift>& failure() const { return failure_; }
    const Seek& seek() const { return seek_; }
    Place cursor() const { return cursor_; }
    Place reached() const { return reached_; }

    play::Player player;
    std::optional<battle::Battle> view_battle;
    bool heal = false;

    // The playback hook installed around a watched battle's frame, and removed.
    void arm();
    void disarm();

private:
    struct Guard;

    void build_timeline();
    Drift drift(std::string reason, Place at) const;
    bool seek_reached() const;
    // Starts at the point; the target stays unless already reached.
    std::optional<Drift> seek_from(const Point& point, Seek target);
    void advance();

    file::ReplayFile replay_;
    std::shared_ptr<const content::Content> content_;
    std::optional<std::filesystem::path> install_;
    std::optional<std::string> map_;
    std::optional<snapshot::Package> package_;
    Place cursor_;
    Place reached_;
    std::optional<Drift> failure_;
    std::vector<Mark> marks_;
    std::vector<Drift> healed_;
    std::vector<std::vector<Span>> spans_;
    std::vector<stream::Entry> pending_;
    Seek seek_;
    std::optional<std::optional<i18n::Lang>> saved_language_;
    std::unique_ptr<Guard> guard_;
};

}  // namespace rules::recording::watch
