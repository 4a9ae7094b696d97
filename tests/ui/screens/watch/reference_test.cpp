// The watch screen over a record that drifts, drawn by the real GL window
// off screen: the drift window over the cleared map and the timeline, the
// record's own version text cleaned for the screen. After a deliberate
// change of the drawing, regenerate it with scripts/saves-references.sh.
#include <gtest/gtest.h>

#include "game/rules/recording/play_through.hpp"
#include "game/rules/recording/session.hpp"
#include "support/ui/screens/recording/follow.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/window_picture.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/screens/watch/watch.hpp"

namespace {

namespace fs = std::filesystem;

TEST(WatchReference, ABadRecordStopsAtItsDriftWindow) {
    morvek_test::TempDir dir;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", dir.path().string()};
    morvek_test::forget_recording_waits();
    rules::playthrough::Game g = morvek_test::demo();
    ui::settings::Settings on;
    ui::recording::follow(&g, 1, on);
    g.set_destination(6, 5);
    morvek_test::run_until_still(g);
    ui::recording::follow(&g, 1, on);
    const fs::path path = dir.path() / "replays" / rules::recording::session::current_save_point()->file;
    ui::recording::quit(&g);
    auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    auto opened = ui::watch::WatchView::open(path, content, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(opened.ok()) << opened.error();
    std::shared_ptr<ui::watch::WatchView> v = std::move(opened).value();
    rules::recording::watch::Drift d;
    d.day = 1;
    d.version = "1.7.1\x1b[31m\n";
    d.at = {0, 5};
    d.reason = "no checkpoint";
    v->stop_at_drift(d);
    morvek_test::compare_window(std::string(MORVEK_TEST_DATA) + "/ui/watch/watch_drift.png", 1280, 800, {},
                                [&] { (void)v->frame({}, 0); });
}

}  // namespace
