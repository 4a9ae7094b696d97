// The quick battle's thread: a copy of the battle played to its end by the
// "Maximum" AI on a thread named "max-quick", its final battle and battle
// globals sent back through a one-message channel that the screen polls.
// Whatever escapes the play is caught and breaks the channel; the job
// registry joins the thread at the orderly exit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/local/local.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/ponder/ponder.hpp"

namespace ui::battle_view {

// What the thread does to its copy; tests put a slow or a throwing play here.
using QuickPlay = std::function<void(rules::battle::Battle&)>;
inline constinit local::Local<std::optional<QuickPlay>> QUICK_PLAY{[] { return std::optional<QuickPlay>(); }};
// How the thread is started; tests put one that cannot start.
inline constinit local::Local<std::optional<rules::battle::max_ai::ponder::ThreadStarter>> QUICK_STARTER{
    [] { return std::optional<rules::battle::max_ai::ponder::ThreadStarter>(); }};

class Quick {
public:
    using Result = std::pair<rules::battle::Battle, rules::battle::PatchGlobals>;
    // None when the thread could not start.
    static std::optional<Quick> start(const rules::battle::Battle& battle);

    enum class State : uint8_t { Waiting, Done, Broken };
    struct Polled {
        State state = State::Waiting;
        std::optional<Result> result;
    };
    // Never waits.
    Polled poll();

private:
    std::shared_ptr<rules::battle::max_ai::ponder::Channel<Result>> channel_;
};

}  // namespace ui::battle_view
