// The battle screen: one tactical battle owned by the view, fought on screen
// one animated action at a time. The App calls frame (a battle on the world
// map), frame_custom (a round of a custom battle) or frame_replay (a battle a
// recording replays) each frame; all three fit the window, lay the board
// out, advance the battle (advance.cpp, input.cpp), draw it (draw.cpp) and
// hand its end back in the way of their kind (frame.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/ponder/ponder.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/save/meta.hpp"
#include "ui/screens/battle_view/quick.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/map/world_view/backdrop.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::assets {
class Assets;
}

namespace ui::battle_view {

using rules::battle::Battle;
using rules::battle::Fighter;
using RecordedAct = rules::recording::actions::BattleAct;

// The speed last chosen; every new view starts with it.
inline constinit local::Local<uint8_t> SPEED{[] { return uint8_t(1); }};
// The source game's animation speed option (0 to 100), copied by the shell.
inline constinit local::Local<std::optional<float>> ANIM_SPEED{[] { return std::optional<float>(); }};
// The player's hit_shake setting, copied by the shell.
inline constinit local::Local<bool> HIT_SHAKE{[] { return false; }};
// MORVEK_HIT_SHAKE trimmed is exactly "1"; read once a thread.
bool env_hit_shake(const char* value);
extern constinit local::Local<bool> ENV_HIT_SHAKE;
bool shake_on();

// Where a battle stands: equal keys, nothing happened in between.
struct StateKey {
    std::optional<size_t> active;
    size_t log_lines = 0;
    uint32_t actions_left = 0;
    uint32_t round = 0;
    bool operator==(const StateKey&) const = default;
};
StateKey state_key(const Battle& b);

// A cell's place on the two-sided board.
struct DisplayCell {
    uint8_t row = 0;
    uint8_t col = 0;
    bool operator==(const DisplayCell&) const = default;
};
DisplayCell display_cell(const rules::formation::Formation& f, rules::formation::Slot s);

// A cell of the board: the side (0 the player's) and the formation cell.
struct Cell {
    uint8_t side = 0;
    rules::formation::Slot slot;
    bool operator==(const Cell&) const = default;
};

// Every cell of both sides, the player's first, each with its card's
// top-left (without shake): f(cell, position).
template <class F>
void each_cell(const rules::formation::Formation& form, const struct Layout& l, F&& f);

// The geometry of the screen, made each frame.
struct Layout {
    shell::Rect window, panel, buttons, strip;
    float card_w = 0, card_h = 0;
    float col_step = 0, row_step = 0;
    float k = 1;
    float grid_x = 0;
    float r = 1;  // the card scale
    uint8_t display_cols = 6, display_rows = 2;
    bool three_rows = true;
    uint8_t columns = 6;
    bool upright = false;

    // The inputs a layout is computed from; `now` reads them from the
    // screen, the display settings and the phone placement.
    struct Inputs {
        float screen_w = 1280, screen_h = 800;
        float k = 1;
        float text_size = 1;
        float dp = 0;
        float bar = 0;
        float top_inset = 0;
        // The upright phone's place for the design size, when it has one.
        std::optional<shell::Rect> upright_place;
    };
    static Inputs now_inputs(bool three_rows, uint8_t columns, bool custom);
    static Layout create(bool three_rows, uint8_t columns, bool custom, const Inputs& in);
    static Layout create(bool three_rows, uint8_t columns, bool custom) {
        return create(three_rows, columns, custom, now_inputs(three_rows, columns, custom));
    }

    // The display shape of a formation: (rows, columns, card scale).
    static std::array<float, 3> shape(bool three_rows, uint8_t columns);
    // The battle window's design height: 2 S + B T + 555.
    static float design_height(bool three_rows, uint8_t columns, bool custom, float text_size);

    // The card's top-left on a side, without shake.
    shell::Vec2 card_pos(uint8_t side, DisplayCell d) const;
};

template <class F>
void each_cell(const rules::formation::Formation& form, const Layout& l, F&& f) {
    for (uint8_t side = 0; side < 2; ++side)
        for (const rules::formation::Row row : form.rows()) {
            const auto [c0, c1] = form.col_range(row);
            for (uint8_t col = c0; col < c1; ++col) {
                const rules::formation::Slot s{row, col};
                if (form.contains(s)) f(Cell{side, s}, l.card_pos(side, display_cell(form, s)));
            }
        }
}

// The animation of a card sliding between two cells.
struct CardMove {
    shell::Vec2 from, to;
    float duration = 0;
};
struct PassFx {};

// The action being shown.
struct Fx {
    std::vector<Fighter> before;
    std::variant<rules::battle::ActResult, CardMove, PassFx> what;
    float travel = 0, strike = 0;
    bool sound_done = false, strike_sound_done = false;
    uint8_t echo = 0;
    size_t actor = 0;
    float t = 0;

    static Fx act(const Battle& b, size_t actor, const rules::battle::ActResult& r, std::vector<Fighter> before,
                  float distance);
    static Fx card_move(const Layout& l, size_t actor, uint8_t side, const rules::formation::Formation& f,
                        rules::formation::Slot from, rules::formation::Slot to);
    static Fx pass(size_t actor);

    const rules::battle::ActResult* action() const { return std::get_if<rules::battle::ActResult>(&what); }
    bool is_pass() const { return std::holds_alternative<PassFx>(what); }
    // The hit and the end of the last phase, seconds.
    float hit() const;
    float end() const;
};

// The travel and strike phases for a distance under an animation speed option.
std::pair<float, float> phases(float distance, std::optional<float> anim_speed);
// The shake's duration under an animation speed option.
float shake_duration(std::optional<float> anim_speed);

struct Shake {
    float amplitude = 0, duration = 0, elapsed = 0;
    // A hit of strength s: adds to what is left of the last one, capped at 1.
    void hit(float s, std::optional<float> anim_speed);
};
// The strength of a hit's shake.
float shake_strength(int32_t damage, int32_t max_hp, bool died);
// The board's offset while shaking, in pixels.
shell::Vec2 shake_offset(const Shake& s, float screen_h);

// What the AI did for the active fighter.
struct AiMove {
    enum class Kind : uint8_t { Nothing, Wait, Step } kind = Kind::Nothing;
    std::optional<rules::battle::StepResult> step;
};

struct BattleView {
    Battle battle;
    StateKey start_key;
    std::optional<StateKey> think_key;
    std::optional<Quick> quick;
    std::array<std::optional<rules::battle::max_ai::ponder::MaxThinker>, 2> thinkers;
    std::optional<std::pair<std::string, float>> toast;
    std::optional<std::deque<RecordedAct>> replay_queue;
    std::optional<std::pair<std::string, double>> notice;
    world_view::BackdropCache backdrop;
    std::optional<std::pair<rules::save::SaveMeta, std::vector<uint8_t>>> start_save;
    std::vector<std::pair<bool, bool>> hit_marks;  // (cursed, blessed)
    std::string code;
    std::optional<Fx> fx;
    std::optional<std::vector<std::pair<size_t, int32_t>>> xp;
    std::optional<float> victory_timer;
    std::optional<float> speed_override;
    Shake shake;
    std::array<bool, 2> automatic{false, true};
    bool end_cue_played = false;
    bool quick_done = false;
    bool exit_open = false;
    bool exit_clicked = false;
    bool exit_confirm = false;
    bool watch = false;
    bool is_custom = false;  // a custom battle: no experience, its own end panel
    bool paused = false;
    bool can_retreat = false;
    uint8_t way_out = 7;
    uint8_t speed = 1;
    // The language data prefix the fighters' names are in; none until the
    // first frame looks.
    std::optional<std::optional<std::string>> texts_in;

    // Begins the battle ("new" is taken by the language).
    static BattleView create(Battle battle);
    static BattleView unbegun(Battle battle);
    static BattleView custom(Battle battle, std::array<bool, 2> sides);
    static BattleView replay(Battle battle, std::vector<RecordedAct> actions);

    // The content with its texts in the language now in force, and the
    // fighters renamed by it.
    void retitle(std::shared_ptr<const rules::content::Content> content);
    std::optional<Screen> frame(rules::playthrough::Game& game, const assets::Assets& assets,
                                std::optional<std::string>& map_message, std::deque<dialog::Dialog>& dialogs);
    uint8_t frame_custom(const assets::Assets& assets, std::pair<uint32_t, uint32_t>& tally);
    bool frame_replay(rules::playthrough::Game& game, const assets::Assets& assets);
    std::pair<Battle, std::vector<RecordedAct>> take_replay() &&;
    std::string state_line() const;

    // Pacing (advance.cpp).
    std::pair<bool, bool> advance(const Layout& l);
    void quick_battle();
    std::optional<Fx> replay_act(const Layout& l, size_t acting);
    AiMove ai_move();
    void note_log();
    void stop_thinkers();
    // The battle's outcome as this screen counts it: a surrender of the
    // player's side is a defeat.
    rules::battle::Outcome outcome() const;
    bool decided() const { return outcome() != rules::battle::Outcome::Ongoing; }
    bool both_auto() const { return automatic[0] && automatic[1]; }
    // The AI plays this fighter's side.
    bool ai_side(size_t f) const;
    // It is the player's turn: an active fighter of a side the player plays, no animation.
    bool players_turn() const;

    // Input (input.cpp).
    std::optional<Cell> cell_under_mouse(const Layout& l) const;
    void player_input(const Layout& l, size_t acting);
    uint8_t pointer() const;
    // The hover hint's lines with the second line's colour; none for no hint.
    struct HintLines {
        std::vector<std::string> lines;
        shell::Color second{0.75f, 0.05f, 0.02f, 1};
    };
    std::optional<HintLines> hint_lines(const Layout& l) const;
    // The lines for a hovered cell, computed once per state key and cell.
    std::optional<HintLines> hint_for(const Cell& c) const;
    std::optional<HintLines> compute_hint(const Cell& c) const;
    struct HintCache {
        StateKey key;
        Cell cell;
        std::optional<HintLines> lines;
    };
    mutable std::optional<HintCache> hint_cache;
    void hint(const Layout& l) const;
    void controls(const Layout& l, bool over);
    void copy_battle_code();
    void toggle_watch();
    void next_speed();
    bool at_start() const;

    // Drawing (draw.cpp).
    const Fighter& fighter(size_t f) const;
    bool draw(const Layout& l, std::string_view title, uint64_t game_minutes, const assets::Assets& assets);
    shell::Vec2 card_at(const Layout& l, size_t f, bool with_shake) const;
};

// The distance between two fighters' card centres in pixels of a 92-wide card.
float card_distance(const Layout& l, const Battle& b, size_t from, size_t to);
// The cue of an action's sound: 11 plus its class.
uint8_t action_cue(const Battle& b, size_t actor, rules::battle::OptionKind kind);
// The map battle's window title.
std::string battle_title(const rules::playthrough::Game& game);
// The hover preview's line for a fighter's first option on a target.
std::string preview_text(const Battle& b, size_t actor, size_t target, rules::battle::OptionKind kind);
// The levels a fighter's experience lifts it by walking the content's
// xp_to_next; a step of 0 or less ends the walk.
int32_t levels_gained(const rules::content::Content& c, uint32_t unit, int32_t level, int64_t xp_now, int64_t earned);
// The recorded actions a replay may take: unknown kinds, options above 6,
// fighters and cells out of range are dropped.
std::vector<RecordedAct> checked(const Battle& b, std::vector<RecordedAct> actions);
// Recorded actions from their eight-byte form (kind, a, b, c, a 32-bit
// value, little-endian); records of unknown kinds or rows are dropped.
std::vector<RecordedAct> acts_from_bytes(const uint8_t* data, size_t size);

}  // namespace ui::battle_view
