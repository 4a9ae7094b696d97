// A save loaded the whole way, as the game loads one: decoded, restored
// against the map it names (the demo, or a map carried in the save, with an
// install that has no maps of its own), then a few steps of play. The first
// byte picks the input's form as for the save decoder: a save file as it
// stands, or a document packed first. Any input gives a game or a SaveError,
// and a loaded game plays without reading out of range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/driver/demo_body.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/save/load.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string file(rest);
    if (data[0] % 2 == 1) {
        auto packed = rules::save::pack_with(rest, 1);
        if (!packed.ok()) std::abort();
        file = std::move(*packed);
    }
    auto decoded = rules::save::decode(file);
    if (!decoded) return 0;
    const rules::save::Install install{"/nonexistent/morvek-fuzz-install", fuzz::builtin_content(), nullptr};
    auto loaded = rules::save::restore(decoded->first, std::move(decoded->second), fuzz::builtin_content(), &install);
    if (!loaded) return 0;
    rules::playthrough::Game& g = *loaded;
    const auto step = [&] {
        for (int i = 0; i < 8; ++i) (void)g.tick_within([] { return true; }, 0.15f);
    };
    (void)g.answer_question(data[0] & 2);
    (void)g.event_window_closed();
    (void)g.release_unshown_window(false);
    (void)g.enter_waiting_building();
    step();
    if (g.foe) {
        rules::battle::Battle b = g.start_battle();
        b.begin();
        for (int i = 0; i < 50 && b.outcome() == rules::battle::Outcome::Ongoing; ++i)
            if (!b.ai_step()) b.pass();
        g.battle_write_back(b);
        (void)g.resolve_battle(b);
    }
    g.begin_wait(2);
    step();
    return 0;
}
