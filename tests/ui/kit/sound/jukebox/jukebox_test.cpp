// The music chooser's answers by mood and time: once and repeating tracks,
// the triumph request, the battle tracks, retries and failures.
#include "ui/kit/sound/jukebox/jukebox.hpp"

#include <gtest/gtest.h>

#include "formats/qm/sound/table.hpp"

namespace ui::jukebox {
namespace {

Jukebox all_tracks() {
    qm::sound::SoundTable t;
    for (const char* n : {"bkgmenumain", "BkgAuthors", "BkgTriumph", "BkgDefeat", "BkgMap1", "BkgMap2", "BkgMap3",
                          "BkgMap4", "BkgBattle1", "BkgBattle2"})
        t.backgrounds.emplace_back(n, std::string(n) + ".ogg");
    return Jukebox(t);
}

const Answer NONE = Answer::no_change();
Answer play(const char* n) { return Answer::play(n); }

TEST(Jukebox, AvailableFollowsTheCandidatesAndTheTable) {
    const Jukebox j = all_tracks();
    EXPECT_EQ(j.available,
              (std::vector<std::string>{"BkgMenuMain", "BkgAuthors", "BkgTriumph", "BkgDefeat", "BkgMap1", "BkgMap2",
                                        "BkgMap3", "BkgAuthors", "BkgMap4", "BkgBattle1", "BkgBattle2"}));
    Jukebox empty{qm::sound::SoundTable{}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(empty.update(Mood::map(), i), NONE);
}

// Steps of (mood, time, what the track reports, the answer wanted).
struct Step {
    Mood mood;
    double now;
    Answer want;
    double length = 0;  // reported as started at `now` when the answer plays
    bool triumph_cue = false;
    const char* rotate = nullptr;
};

void run(const char* name, const std::vector<Step>& steps) {
    Jukebox j = all_tracks();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.triumph_cue) j.triumph = true;
        if (s.rotate) {
            j.map_track = s.rotate;
            j.triumph = false;
        }
        const Answer a = j.update(s.mood, s.now);
        EXPECT_EQ(a, s.want) << name << ", step " << i << ": got " << int(a.kind) << " " << a.name;
        if (a.kind == Answer::Kind::Play) j.started(a.name, s.now, s.length);
    }
}

TEST(Jukebox, MoodsAndTheirEdges) {
    run("victory plays once, again after the map", {{Mood::victory(), 0, play("BkgTriumph"), 10},
                                                    {Mood::victory(), 9, NONE},
                                                    {Mood::victory(), 10, NONE},
                                                    {Mood::victory(), 50, NONE},
                                                    {Mood::map(), 51, play("BkgMap2"), 100},
                                                    {Mood::victory(), 52, play("BkgTriumph"), 10}});
    run("a triumph cue on the map repeats until the menu or the rotation",
        {{Mood::map(), 0, play("BkgMap2"), 100},
         {Mood::map(), 1, play("BkgTriumph"), 5, true},
         {Mood::map(), 6, play("BkgTriumph"), 5},
         {Mood::victory(), 7, NONE},
         {Mood::map(), 8, NONE},
         {Mood::map(), 9, play("BkgMap3"), 100, false, "BkgMap3"},
         {Mood::map(), 10, play("BkgTriumph"), 5, true},
         {Mood::menu(), 11, play("BkgMenuMain"), 100},
         {Mood::map(), 12, play("BkgMap3"), 100}});
    run("switching battle tracks is a mood change and clears the triumph",
        {{Mood::battle(true), 0, play("BkgBattle1"), 100},
         {Mood::battle(true), 1, play("BkgTriumph"), 100, true},
         {Mood::battle(false), 2, play("BkgBattle2"), 100},
         {Mood::battle(false), 3, NONE}});
    run("a 30-s repeat track started at 100 plays again at 130", {{Mood::menu(), 100, play("BkgMenuMain"), 30},
                                                                  {Mood::menu(), 129.99, NONE},
                                                                  {Mood::menu(), 130, play("BkgMenuMain"), 30},
                                                                  {Mood::menu(), 140, NONE}});
    run("defeat plays once, silence asked of a followed track", {{Mood::defeat(), 0, play("BkgDefeat"), 3},
                                                                 {Mood::defeat(), 3, NONE},
                                                                 {Mood::silence(), 4, NONE},
                                                                 {Mood::authors(), 5, play("BkgAuthors"), 60},
                                                                 {Mood::silence(), 6, Answer::silence()},
                                                                 {Mood::silence(), 7, NONE}});
}

TEST(Jukebox, RetriesBackOffAndStartAgainAfterAStart) {
    Jukebox j = all_tracks();
    EXPECT_EQ(j.update(Mood::map(), 0), play("BkgMap2"));
    std::vector<double> delays;
    for (int i = 0; i < 6; ++i) delays.push_back(j.retry_later("BkgMap2", 0));
    EXPECT_EQ(delays, (std::vector<double>{5, 10, 20, 40, 60, 60}));
    EXPECT_EQ(j.update(Mood::map(), 59), NONE) << "not wanted before its time";
    EXPECT_EQ(j.update(Mood::map(), 60), play("BkgMap2"));
    j.started("BkgMap2", 60, 100);
    EXPECT_TRUE(j.retries.empty());
    EXPECT_EQ(j.retry_later("BkgMap2", 61), 5);

    j.retries.back().tries = UINT32_MAX;
    EXPECT_EQ(j.retry_later("BkgMap2", 61), 60);
    EXPECT_EQ(j.retries.back().tries, UINT32_MAX);
}

TEST(Jukebox, AFailedTrackIsNeverWantedAgain) {
    Jukebox j = all_tracks();
    EXPECT_EQ(j.update(Mood::authors(), 0), play("BkgAuthors"));
    j.retry_later("BkgAuthors", 0);
    j.failed("BkgAuthors");
    EXPECT_EQ(std::count(j.available.begin(), j.available.end(), "BkgAuthors"), 0);
    EXPECT_TRUE(j.retries.empty());
    EXPECT_EQ(j.state, State::Idle);
    EXPECT_EQ(j.update(Mood::authors(), 100), NONE);
    EXPECT_EQ(Mood::of_app(1), Mood::battle(false));
    EXPECT_EQ(Mood::of_app(7), Mood::victory());
    EXPECT_EQ(Mood::of_app(2), Mood::silence());
}

}  // namespace
}  // namespace ui::jukebox
