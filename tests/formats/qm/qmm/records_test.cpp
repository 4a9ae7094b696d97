#include <gtest/gtest.h>

#include <vector>

#include "formats/qm/qmm/qmm.hpp"

namespace {

using namespace qm::qmm;
using Bytes = std::vector<uint8_t>;

// Counts how often each byte of a record is visited by a layout.
struct Cover {
    std::vector<int>* hits;
    size_t base = 0;
    template <class T>
    void operator()(size_t offset, const T&) const {
        for (size_t k = 0; k < fields::WIDTH<T>; ++k) ++hits->at(base + offset + k);
    }
    Cover at(size_t offset) const { return {hits, base + offset}; }
};

template <class R>
std::vector<int> coverage(size_t size) {
    std::vector<int> hits(size, 0);
    R r;
    R::layout(r, Cover{&hits});
    return hits;
}

Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}

uint16_t u16_at(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

template <class R>
Bytes round_trip(const Bytes& rec) {
    Bytes out(R::SIZE, 0xee);
    auto r = R::read(std::span<const uint8_t, R::SIZE>(rec.data(), R::SIZE));
    if constexpr (std::is_same_v<R, Event>) r.event.write(std::span<uint8_t, R::SIZE>(out.data(), R::SIZE));
    else r.write(std::span<uint8_t, R::SIZE>(out.data(), R::SIZE));
    return out;
}

TEST(QmmRecords, LayoutsCoverEveryByteOnce) {
    EXPECT_EQ(coverage<MapObject>(MapObject::SIZE), std::vector<int>(MapObject::SIZE, 1));
    EXPECT_EQ(coverage<Building>(Building::SIZE), std::vector<int>(Building::SIZE, 1));
    EXPECT_EQ(coverage<Army>(Army::SIZE), std::vector<int>(Army::SIZE, 1));
    EXPECT_EQ(coverage<Point>(Point::SIZE), std::vector<int>(Point::SIZE, 1));
    EXPECT_EQ(coverage<HeroClass>(HeroClass::SIZE), std::vector<int>(HeroClass::SIZE, 1));

    std::vector<int> event(Event::SIZE, 1);
    event[163] = event[164] = 0;  // the picture length comes from the picture
    EXPECT_EQ(coverage<Event>(Event::SIZE), event);

    std::vector<int> header = coverage<Header>(Header::SIZE), frame = coverage<Frame>(Header::SIZE);
    for (size_t i = 0; i < Header::SIZE; ++i) EXPECT_EQ(header[i] + frame[i], i < 12 ? 0 : 1) << "byte " << i;
}

TEST(QmmRecords, EveryByteGoesBackUnchanged) {
    EXPECT_EQ(round_trip<MapObject>(pattern(MapObject::SIZE)), pattern(MapObject::SIZE));
    EXPECT_EQ(round_trip<Building>(pattern(Building::SIZE)), pattern(Building::SIZE));
    EXPECT_EQ(round_trip<Army>(pattern(Army::SIZE)), pattern(Army::SIZE));
    EXPECT_EQ(round_trip<Point>(pattern(Point::SIZE)), pattern(Point::SIZE));
    Bytes event = pattern(Event::SIZE);
    Bytes back = round_trip<Event>(event);
    event[163] = event[164] = 0;  // no picture in memory
    EXPECT_EQ(back, event);
}

TEST(QmmRecords, FieldsComeFromTheirOffsets) {
    const Bytes b = pattern(Building::SIZE);
    const auto bld = Building::read(std::span<const uint8_t, Building::SIZE>(b.data(), Building::SIZE));
    EXPECT_EQ(bld.y, u16_at(b, 2));
    EXPECT_EQ(bld.type_code, b[6]);
    EXPECT_EQ(bld.local_events[63], u16_at(b, 134));
    EXPECT_EQ(bld.goods[0], u16_at(b, 136));
    EXPECT_EQ(bld.barracks[5].most, b[281]);
    EXPECT_EQ(bld.owner, b[292]);
    EXPECT_EQ(bld.garrison[0].unit, b[314]);
    EXPECT_EQ(bld.highest_price, u16_at(b, 335));
    EXPECT_EQ(bld.attitudes[3], static_cast<int8_t>(b[341]));

    const Bytes a = pattern(Army::SIZE);
    const auto army = Army::read(std::span<const uint8_t, Army::SIZE>(a.data(), Army::SIZE));
    EXPECT_EQ(army.leader, a[26]);
    EXPECT_EQ(army.troops[5].count, a[45]);
    EXPECT_EQ(army.faction, a[64]);
    EXPECT_EQ(army.target_model, a[85]);

    const Bytes p = pattern(Point::SIZE);
    const auto pt = Point::read(std::span<const uint8_t, Point::SIZE>(p.data(), Point::SIZE));
    EXPECT_EQ(pt.events[9], u16_at(p, 26));
    EXPECT_EQ(pt.radius, p[38]);
    EXPECT_EQ(pt.event_count, p[39]);

    const Bytes e = pattern(Event::SIZE);
    const auto ev = Event::read(std::span<const uint8_t, Event::SIZE>(e.data(), Event::SIZE)).event;
    EXPECT_EQ(ev.start_time, uint32_t(e[2] | e[3] << 8 | e[4] << 16 | uint32_t(e[5]) << 24));
    EXPECT_EQ(ev.conditions.happened_yes[1], u16_at(e, 59));
    EXPECT_EQ(ev.conditions.army_at_home, e[146]);
    EXPECT_EQ(ev.results.light_lanterns[3], u16_at(e, 134));
    EXPECT_EQ(ev.results.units_add[2], e[99]);
    EXPECT_EQ(ev.unknown_87, u16_at(e, 87));

    const Bytes h = pattern(Header::SIZE);
    const auto header = fields::read_record<Header>(h.data());
    EXPECT_EQ(header.hero_classes[1].start_x, u16_at(h, 147));
    EXPECT_EQ(header.hero_classes[2].troops[0].unit, h[179]);
    EXPECT_EQ(header.defeat_event, u16_at(h, 216));
    EXPECT_EQ(header.relations[3][3], static_cast<int8_t>(h[237]));
    EXPECT_EQ(header.scenario_kind, h[271]);
}

TEST(QmmRecords, ZeroBuildingAndPictureLength) {
    const Bytes zero(Building::SIZE, 0);
    const auto b = Building::read(std::span<const uint8_t, Building::SIZE>(zero.data(), Building::SIZE));
    EXPECT_EQ(b.type_code, 0);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.local_event_count, 0);
    EXPECT_EQ(b.owner, 0);
    Building fresh;
    fresh.owner = 0;
    EXPECT_EQ(b, fresh);  // the default differs only in its owner
    EXPECT_EQ(Building().owner, Building::NO_OWNER);

    Bytes e(Event::SIZE, 0);
    e[163] = 0x34;
    e[164] = 0x12;
    e[165] = 0xff;
    e[166] = 0x7f;
    EXPECT_EQ(Event::read(std::span<const uint8_t, Event::SIZE>(e.data(), Event::SIZE)).picture_length, 0x1234);
}

TEST(QmmRecords, FlagScripts) {
    struct Case {
        const char* title;
        bool has_script;
        std::optional<std::string> plus, minus, value, slash;
        const char* test;
    } cases[] = {
        {"Bridge%+open", true, "open", {}, {}, {}, ""},
        {"Gate%key=/3", true, {}, {}, {}, "3", "/3"},
        {"%-seen=", true, {}, "seen", "", {}, ""},
        {"a%b%+c=d", true, {}, {}, "d", {}, "d"},
        {"%=x", true, {}, {}, "x", {}, "x"},
        {"plain title", false, {}, {}, {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto f = FlagScript::from_title(c.title);
        ASSERT_EQ(f.has_value(), c.has_script);
        if (!f) continue;
        EXPECT_EQ(f->plus_name, c.plus);
        EXPECT_EQ(f->minus_name, c.minus);
        EXPECT_EQ(f->value, c.value);
        EXPECT_EQ(f->slash_value, c.slash);
        EXPECT_EQ(f->test(), c.test);
    }
    EXPECT_EQ(FlagScript::from_title("a%b%+c=d")->script, "b%+c=d");
}

TEST(QmmRecords, EventTitlesAndPlayCopies) {
    Event e;
    e.title = "Ruins # old %x";
    EXPECT_EQ(e.display_title(), "Ruins");
    EXPECT_EQ(e.title_text(), "Ruins # old ");
    e.title = "Bridge%+open";
    EXPECT_EQ(e.display_title(), "Bridge");
    e.title = "No script  here";
    EXPECT_EQ(e.title_text(), "No script  here");

    e.title = "Big   gate%+a   b";
    e.question = "Open  it?";
    e.message = "x\t\ty";
    const Event p = e.for_play();
    EXPECT_EQ(p.title, "Big gate%+a b");
    EXPECT_EQ(p.question, "Open it?");
    EXPECT_EQ(p.message, "x\t\ty");
    ASSERT_TRUE(p.flags);
    EXPECT_EQ(p.flags->plus_name, "a b");
    EXPECT_EQ(collapse_spaces("a   b"), "a b");
}

TEST(QmmRecords, EventPictures) {
    // 2 × 1 pixels need 8 bytes.
    EXPECT_FALSE(event_picture_rgba(Bytes{2, 0, 1, 0, 0, 0x0f, 0}));
    EXPECT_FALSE(event_picture_rgba(Bytes{1, 0}));
    auto p = event_picture_rgba(Bytes{3, 0, 1, 0, 0x00, 0x0f, 0x00, 0x00, 0x00, 0xf0, 9});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 3u);
    EXPECT_EQ(p->height, 1u);
    EXPECT_EQ(p->rgba, (Bytes{255, 0, 0, 66, 0, 0, 0, 0, 0, 0, 0, 255}));
    const uint8_t alphas[16] = {0, 16, 33, 49, 66, 82, 99, 115, 140, 156, 173, 189, 206, 222, 239, 255};
    for (uint8_t a = 0; a < 16; ++a) {
        auto q = event_picture_rgba(Bytes{1, 0, 1, 0, 0x21, static_cast<uint8_t>(a << 4 | 3)});
        ASSERT_TRUE(q);
        EXPECT_EQ(q->rgba, (Bytes{51, 34, 17, a == 0 ? uint8_t(66) : alphas[a]}));
    }
    // The largest declared size only needs its bytes to be there.
    EXPECT_FALSE(event_picture_rgba(Bytes{0xff, 0xff, 0xff, 0xff, 0, 0}));
}

}  // namespace
