#include "ui/screens/battle_view/quick.hpp"

#include "core/diag/jobs.hpp"
#include "core/diag/log.hpp"

namespace ui::battle_view {

namespace ponder = rules::battle::max_ai::ponder;
using rules::battle::Battle;

namespace {

void play_out(Battle& b) {
    (void)rules::battle::max_ai::max_play_to_end(b, rules::battle::max_ai::MaxSettings::play_out());
}

}  // namespace

std::optional<Quick> Quick::start(const Battle& battle) {
    auto channel = std::make_shared<ponder::Channel<Result>>();
    QuickPlay play = QUICK_PLAY.slot().value_or(QuickPlay(play_out));
    ponder::ThreadStarter starter = QUICK_STARTER.slot().value_or(ponder::job_starter());
    // The job threads are no busy jobs (they ponder too): the play-out is one
    // until its result is sent.
    auto busy = std::make_shared<diag::Busy>("max-quick");
    const bool ok = starter("max-quick", [b = battle, patch = rules::battle::patch_globals(), channel,
                                          play = std::move(play), busy]() mutable {
        // The channel breaks on every way out that sends nothing.
        struct Gone {
            ponder::Channel<Result>& c;
            ~Gone() {
                std::lock_guard g(c.lock);
                c.gone = true;
            }
        } gone{*channel};
        try {
            rules::battle::set_patch_globals(patch);
            play(b);
            Result r(std::move(b), rules::battle::patch_globals());
            std::lock_guard g(channel->lock);
            channel->value = std::move(r);
        } catch (const std::exception& e) {
            diag::log("quick battle: the play stopped: " + std::string(e.what()));
        } catch (...) {
            diag::log("quick battle: the play stopped");
        }
        busy->release();
    });
    if (!ok) return std::nullopt;
    Quick q;
    q.channel_ = std::move(channel);
    return q;
}

Quick::Polled Quick::poll() {
    std::lock_guard g(channel_->lock);
    if (channel_->value) {
        Polled p{State::Done, std::move(channel_->value)};
        channel_->value.reset();
        return p;
    }
    return {channel_->gone ? State::Broken : State::Waiting, std::nullopt};
}

}  // namespace ui::battle_view
