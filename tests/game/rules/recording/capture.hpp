// Installs a recorder that keeps what the hook hands it, for tests of the
// commands that record themselves.
#pragma once

#include <memory>
#include <vector>

#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace morvek_test {

class Capture {
public:
    Capture() : entries_(std::make_shared<std::vector<rules::recording::stream::Entry>>()) {
        rules::recording::hook::install_recorder(std::make_unique<Keep>(entries_));
    }
    ~Capture() { rules::recording::hook::install_recorder(nullptr); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<rules::recording::stream::Entry>& entries() const { return *entries_; }
    std::vector<rules::recording::actions::PlayerAction> actions() const {
        std::vector<rules::recording::actions::PlayerAction> out;
        for (const auto& e : *entries_)
            if (const auto* a = std::get_if<rules::recording::actions::PlayerAction>(&e.input)) out.push_back(*a);
        return out;
    }
    void clear() { entries_->clear(); }

private:
    struct Keep : rules::recording::hook::Recorder {
        std::shared_ptr<std::vector<rules::recording::stream::Entry>> into;
        explicit Keep(std::shared_ptr<std::vector<rules::recording::stream::Entry>> v) : into(std::move(v)) {}
        void record(rules::recording::stream::Entry e) override { into->push_back(std::move(e)); }
    };
    std::shared_ptr<std::vector<rules::recording::stream::Entry>> entries_;
};

// A game command as the game writes one: its scope first.
inline void command(rules::playthrough::Game& g, rules::recording::actions::PlayerAction a) {
    auto s = rules::recording::actions::scope(g, std::move(a));
}

}  // namespace morvek_test
