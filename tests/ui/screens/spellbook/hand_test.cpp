// The spell book's page buttons, its filter and its cards, each worked in
// every way a hand clicks (support/ui/kit/hand_ways.hpp): a button turns on
// the release of a press that began on it, a card casts on the press that
// lands on it; a press from outside never acts, nor does the right button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ui/kit/hand_ways.hpp"
#include "support/ui/screens/spellbook/book_frames.hpp"

// A namespace of its own: the files batched with this one keep their own helpers.
namespace book_hand {
namespace {

using morvek_test::Way;
using spellbook_screen_test::Book;
using ui::shell::Rect;

struct Control {
    const char* name;
    // The book as the control needs it; answers where the hand aims.
    std::function<Rect(Book&)> set_up;
    // What the book shows after the way, and once the control acted.
    std::string before, acted;
    // Its Part makes it act on the press itself, not on the release.
    bool on_press = false;
};

TEST_F(Book, EachPageButtonTheFilterAndACardActAsTheirPartSaysWhicheverWayTheHandClicks) {
    const auto& layout = ui::spellbook::LAYOUT.slot();
    const std::vector<Control> controls = {
        {"next page",
         [&](Book& t) {
             t.frames({}, 1);
             return layout.next;
         },
         "page 0, filter 0, chose 0", "page 1, filter 0, chose 0"},
        {"previous page",
         [&](Book& t) {
             t.state.page = 1;
             t.frames({}, 1);
             return layout.prev;
         },
         "page 1, filter 0, chose 0", "page 0, filter 0, chose 0"},
        {"filter",
         [&](Book& t) {
             t.frames({}, 1);
             return layout.filter;
         },
         "page 0, filter 0, chose 0", "page 0, filter 1, chose 0"},
        // Oak skin, cast on the own squad: the book closes to the map.
        {"a card", [](Book& t) { return t.card(1); }, "page 0, filter 0, chose 0",
         "page 0, filter 0, chose 1, to the map", true},
    };
    for (const Control& c : controls) {
        for (const Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(c.name) + ": " + morvek_test::name_of(w));
            SetUp();
            state = {};
            notice.reset();
            const Rect at = c.set_up(*this);
            ASSERT_GT(at.w, 0);
            // The page's label between the buttons: on no control.
            const ui::shell::Vec2 away{layout.content.x + layout.content.w / 2, mid(layout.next).y};
            const ui::ScreenResult r = frames(morvek_test::way_script(w, 0, mid(at), away), morvek_test::WAY_FRAMES);
            const std::string seen = "page " + std::to_string(state.page) + ", filter " + std::to_string(state.filter) +
                                     ", chose " + std::to_string(state.selected) + (r ? ", to the map" : "");
            const bool acts = w == Way::Held || w == Way::OneFrame || (w == Way::InThenOut && c.on_press);
            EXPECT_EQ(seen, acts ? c.acted : c.before);
        }
    }
}

}  // namespace
}  // namespace book_hand
