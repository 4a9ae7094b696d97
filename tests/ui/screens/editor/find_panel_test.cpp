// The find panel: searching again only when the query, the revision or the
// map changed, stepping through hits with F3, the hint's count and scrolling
// to the hit, and going to an event.
#include <gtest/gtest.h>

#include "authoring/editor/command.hpp"
#include "ui/screens/editor/editor_frames.hpp"

namespace ui::editor::test {
namespace {

namespace cmd = ::editor::command;

class EditorFind : public EditorFrames {
protected:
    // A map of n buildings named "Hut", made as a file would hold it.
    ::editor::doc::EditorDoc huts(size_t n) {
        qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(50, 50, 6).scenario();
        for (size_t i = 0; i < n; ++i) {
            qm::qmm::Building b;
            b.x = uint16_t(1 + i % 48), b.y = uint16_t(1 + i / 48 % 48);
            b.width = b.height = 1;
            b.type_code = b.picture_type = 3;
            b.name = "Hut";
            s.buildings.push_back(b);
        }
        return ::editor::doc::EditorDoc::from_bytes(s.to_payload(), tmp.path() / "huts.QMm", std::nullopt).value();
    }
};

TEST_F(EditorFind, ItSearchesAgainOnlyForANewQueryRevisionOrMap) {
    e->set_doc(huts(3));
    e->find_query = "Hut";
    e->find_refresh();
    e->find_refresh();
    EXPECT_EQ(e->searches, 1u);
    EXPECT_EQ(e->find_hits.size(), 3u);
    // Another map at the same revision with the same query.
    e->set_doc(huts(2));
    ASSERT_EQ(e->doc.revision(), e->find_cache->second);
    e->find_refresh();
    EXPECT_EQ(e->searches, 2u);
    EXPECT_EQ(e->find_hits.size(), 2u);
    e->find_query = "Hu";
    e->find_refresh();
    EXPECT_EQ(e->searches, 3u);
    e->apply(cmd::PaintTerrain{1, 1, 1, 2}, "");
    e->find_refresh();
    e->doc.undo();
    e->find_refresh();
    EXPECT_EQ(e->searches, 5u) << "an edit and its undo each raise the revision";
    // The open panel refreshes every frame, searching nothing new.
    e->find_open = true;
    frames(3);
    EXPECT_EQ(e->searches, 5u);
}

TEST_F(EditorFind, F3StepsThroughTheHitsAndWraps) {
    e->set_doc(huts(3));
    frames(1);
    e->find_query = "Hut";
    key(Key::F3);
    EXPECT_EQ(status().rfind("Found 1 of 3: ", 0), 0u) << status();
    e->find_current.reset();
    key(Key::F3, {Key::LeftShift});
    EXPECT_EQ(status().rfind("Found 3 of 3: ", 0), 0u) << status();
    key(Key::F3);
    EXPECT_EQ(status().rfind("Found 1 of 3: ", 0), 0u) << status();
    // The hit's building is selected and centred.
    const auto& b = e->doc.scenario().buildings.at(e->tools.selection.id - 1);
    EXPECT_EQ(e->cam->cx, float(b.x) + 0.5f);
    EXPECT_EQ(e->cam->cy, float(b.y) + 0.5f);
}

TEST_F(EditorFind, EmptyAndUnmatchedQueriesSayWhatToDo) {
    frames(1);
    e->find_query = "  ";
    key(Key::F3);
    EXPECT_EQ(status(), "Ctrl+F: type what to find.");
    e->find_query = " nowhere ";
    key(Key::F3);
    EXPECT_EQ(status(), "Nothing found for \"nowhere\".");
    e->find_open = true;
    e->find_query = "";
    frames(1);
    EXPECT_TRUE(shows("Name or id of a building, army, point, event, unit or item"));
}

TEST_F(EditorFind, TheHintCountsUpTo499AndSays500PlusAtTheSearchsCap) {
    for (const auto& [n, text] :
         {std::pair<size_t, const char*>{499, "499 found;"}, {500, "500+ found;"}, {700, "500+ found;"}}) {
        e->set_doc(huts(n));
        e->find_open = true;
        e->find_query = "Hut";
        frames(1);
        EXPECT_TRUE(shows(text)) << n;
    }
}

TEST_F(EditorFind, GoingToAHitOutsideTheListScrollsItIntoView) {
    e->set_doc(huts(20));
    e->find_open = true;
    e->find_query = "Hut";
    e->find_refresh();
    e->find_go(12);
    EXPECT_EQ(e->find_scroll, 7u);
    e->find_go(3);
    EXPECT_EQ(e->find_scroll, 0u);
    e->find_go(20);
    EXPECT_EQ(e->find_current, 3u) << "past the end does nothing";
}

TEST_F(EditorFind, AnEventsPlaceOpensTheEventsWindowOnIt) {
    frames(1);
    e->apply(cmd::NewEvent{}, "");
    e->apply(cmd::NewEvent{}, "");
    e->events.filter.search = "old";
    e->go_to({::editor::validate::Place::Kind::Event, 2});
    EXPECT_TRUE(open<modal::Events>());
    EXPECT_EQ(e->events.selected, 2u);
    EXPECT_TRUE(e->events.filter.search.empty());
    frames(1);
    EXPECT_TRUE(shows("Event 2"));
}

TEST_F(EditorFind, EscapeInTheQueryFieldClosesThePanel) {
    frames(1);
    key(Key::F, {Key::LeftControl});
    EXPECT_TRUE(e->find_open);
    type("Hut");
    EXPECT_EQ(e->find_query, "Hut");
    key(Key::Escape);
    EXPECT_FALSE(e->find_open);
}

}  // namespace
}  // namespace ui::editor::test
