// The settings record: what its reader takes and refuses, what clamped does
// to each bounded field, the view switches, equality, the golden default
// file (checked by Python too) and random records through all three forms.
#include "ui/kit/base/settings/settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>

#include "core/record/record.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

namespace ui::settings {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// A record default apart from the fields the check names.
Settings with(const std::function<void(Settings&)>& change) {
    Settings s;
    change(s);
    return s;
}

TEST(SettingsReader, TakesAndRefuses) {
    struct Case {
        const char* text;
        // Expected record as read and after clamped; none: the reading fails.
        std::optional<Settings> read;
        std::optional<Settings> bounded = std::nullopt;
    };
    const auto v0 = [](std::function<void(Settings&)> f = {}) {
        return with([&](Settings& s) {
            s.layout_version = 0;
            if (f) f(s);
        });
    };
    const Case cases[] = {
        {"{}", v0()},
        {"[]", v0()},
        {" \t\r\n{}\n ", v0()},
        {R"({"music_volume": 0.25})", v0([](Settings& s) { s.music_volume = 0.25f; })},
        {R"({"music_volume": 1})", v0([](Settings& s) { s.music_volume = 1; })},
        {R"({"music_volume": "1"})", std::nullopt},
        {R"({"music_volume": null})", std::nullopt},  // not optional
        {R"({"music_volume": 1.5, "sfx_volume": -2})",
         v0([](Settings& s) { s.music_volume = 1.5f, s.sfx_volume = -2; }),
         v0([](Settings& s) { s.music_volume = 1, s.sfx_volume = 0; })},
        {R"({"ui_scale": 1.3})", v0([](Settings& s) { s.ui_scale = 1.3f; }), v0([](Settings& s) { s.ui_scale = 0; })},
        {R"({"ui_scale": 2.5, "text_size": 1.1})", v0([](Settings& s) { s.ui_scale = 2.5f, s.text_size = 1.1f; }),
         v0([](Settings& s) { s.ui_scale = 2.5f, s.text_size = 1.25f; })},
        {R"({"map_render_scale": 0.7505})", v0([](Settings& s) { s.map_render_scale = 0.7505f; }),
         v0([](Settings& s) { s.map_render_scale = 0.75f; })},
        {R"({"map_render_scale": 0.6})", v0([](Settings& s) { s.map_render_scale = 0.6f; }), v0()},
        {R"({"frame_cap": 45})", v0([](Settings& s) { s.frame_cap = 45; }), v0()},
        {R"({"frame_cap": 60})", v0([](Settings& s) { s.frame_cap = 60; })},
        // A u32 takes an integer token only.
        {R"({"frame_cap": 30.5})", std::nullopt},
        {R"({"frame_cap": 1.0})", std::nullopt},
        {R"({"frame_cap": 1e3})", std::nullopt},
        {R"({"frame_cap": -1})", std::nullopt},
        {R"({"map_light_hour": 4294967295})", v0([](Settings& s) { s.map_light_hour = 4294967295u; })},
        {R"({"map_light_hour": 4294967296})", std::nullopt},
        {R"({"holiday_asked": -9223372036854775808})",
         v0([](Settings& s) { s.holiday_asked = std::numeric_limits<std::int64_t>::min(); })},
        {R"({"holiday_asked": 9223372036854775808})", std::nullopt},
        {R"({"map_sprite_size": 3.5})", v0([](Settings& s) { s.map_sprite_size = 3.5f; }), v0()},
        {R"({"map_sprite_size": 3})", v0([](Settings& s) { s.map_sprite_size = 3; })},
        {R"({"map_sprite_size": 0.5})", v0([](Settings& s) { s.map_sprite_size = 0.5f; })},
        {R"({"anim_speed": 100, "walk_speed": 150, "scroll_speed": null})",
         v0([](Settings& s) { s.anim_speed = 100, s.walk_speed = 150; }),
         v0([](Settings& s) { s.anim_speed = 99, s.walk_speed = 150; })},
        {R"({"map_third_tune": {"pitch": 70}})", v0([](Settings& s) {
             s.map_third_tune = {3, 1, 1, 70, 55};
         }),
         v0([](Settings& s) {
             s.map_third_tune = {3, 1, 1, 60, 55};
         })},
        {R"({"map_first_tune": {"pitch": -10, "roll": [1, {"a": 2}], "fov": null}})", v0([](Settings& s) {
             s.map_first_tune = {2.5f, 1, 0.7f, -10, 55};
         }),
         v0([](Settings& s) {
             s.map_first_tune = {2.5f, 1, 0.7f, -5, 55};
         })},
        {R"({"map_third_tune": {"pitch": 20, "pitch": 20}})", std::nullopt},
        {R"({"font": "Modern"})", v0()},
        {R"({"font": "modern"})", v0([](Settings& s) { s.font = qm_font::FontMode::Modern; })},
        {R"({"font": 1})", std::nullopt},
        {R"({"formation_controls": "original"})", v0()},
        {R"({"formation_controls": "drag"})",
         v0([](Settings& s) { s.formation_controls = unit_drag::Controls::Drag; })},
        {R"({"map_mist": true})", v0([](Settings& s) { s.map_mist = mist::MistMode::Clouds; })},
        {R"({"map_mist": false})", v0()},
        {R"({"map_mist": "Billows"})", v0([](Settings& s) { s.map_mist = mist::MistMode::Billows; })},
        {R"({"map_mist": "clouds"})", std::nullopt},
        {R"({"map_mist": "Fog"})", std::nullopt},
        {R"({"display": "Windowed"})", std::nullopt},
        {R"({"display": "fullscreen"})", v0([](Settings& s) { s.display = display::DisplayMode::Fullscreen; })},
        // Enums are strings only.
        {R"({"map_anim": {"Near": null}})", std::nullopt},
        // But the minimap's corner, which takes the object form too.
        {R"({"minimap_corner": "bottom_left"})",
         v0([](Settings& s) { s.minimap_corner = minimap::Corner::BottomLeft; })},
        {R"({"minimap_corner": {"top_left": null}})",
         v0([](Settings& s) { s.minimap_corner = minimap::Corner::TopLeft; })},
        {R"({"minimap_corner": {"top_left": 1}})", std::nullopt},
        {R"({"minimap_corner": {"top_left": null, "top_right": null}})", std::nullopt},
        {R"({"minimap_corner": {}})", std::nullopt},
        {R"({"minimap_corner": "TopLeft"})", std::nullopt},
        {R"({"orientation": "portrait", "map_light_quality": null, "crt_quality": "High"})",
         v0([](Settings& s) { s.orientation = Orientation::Portrait, s.crt_quality = crt::Quality::High; })},
        {R"({"sfx_muted": true, "sfx_muted": true})", std::nullopt},
        {R"({"later": [1, 2, {"x": [null]}], "sfx_muted": true})", v0([](Settings& s) { s.sfx_muted = true; })},
        {R"({"touchpad": 1})", std::nullopt},
        {R"({"max_ai": null})", std::nullopt},
        {R"({"minimap_size": [300, 200.5]})", v0([](Settings& s) {
             s.minimap_size = std::pair{300.0f, 200.5f};
         })},
        {R"({"minimap_size": [300]})", std::nullopt},
        {R"({"minimap_size": [300, 200, 1]})", std::nullopt},
        {R"({"keys": [["Journal", "M"]]})", v0([](Settings& s) {
             s.keys = {{"Journal", "M"}};
         })},
        {R"({"keys": [["Journal"]]})", std::nullopt},
        {R"({"studio": {"recent": [{"path": "/p"}, {"opened": 5}], "extra": 1}})", v0([](Settings& s) {
             s.studio.recent = {{"/p", 0}, {"", 5}};
         })},
        {R"({"studio": {"scale": 2, "scale": 2}})", std::nullopt},
        {R"({"studio": {"recent": [{"path": "a", "path": "b"}]}})", std::nullopt},
        {R"({"studio": {"layouts": {"a": "1", "a": "2"}}})", std::nullopt},
        {R"({"studio": {"recent": [{"opened": 18446744073709551615}]}})", v0([](Settings& s) {
             s.studio.recent = {{"", 18446744073709551615ull}};
         })},
        {R"({"layout_version": 2, "ui_scale": 3})", with([](Settings& s) { s.layout_version = 2, s.ui_scale = 3; })},
        {R"([0.1, 0.2, true])",
         v0([](Settings& s) { s.music_volume = 0.1f, s.sfx_volume = 0.2f, s.music_muted = true; })},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"null", std::nullopt},
        {"42", std::nullopt},
        {"\"{}\"", std::nullopt},
        {"{} x", std::nullopt},
        {"{\"music_volume\": 0.5", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = read_settings(c.text);
        ASSERT_EQ(got.ok(), c.read.has_value()) << c.text;
        if (!got.ok()) {
            EXPECT_FALSE(got.error().text().empty());
            continue;
        }
        EXPECT_TRUE(got.value() == *c.read) << c.text << "\n" << to_file_text(got.value());
        const Settings& want = c.bounded ? *c.bounded : *c.read;
        EXPECT_TRUE(got->clamped() == want) << c.text << "\n" << to_file_text(got->clamped());
    }
}

TEST(SettingsReader, AMistThatIsNeitherABooleanNorAModeFailsAsTheStoredForm) {
    for (const char* text : {R"({"map_mist": "Fog"})", R"({"map_mist": 1})", R"({"map_mist": null})"}) {
        const auto bad = read_settings(text);
        ASSERT_FALSE(bad.ok()) << text;
        EXPECT_NE(bad.error().text().find("data did not match any variant of untagged enum Stored"), std::string::npos)
            << bad.error().text();
    }
}

TEST(SettingsReader, AnUnknownCornerNamesTheFourAndACornerIsWrittenBare) {
    const auto bad = read_settings(R"({"minimap_corner": {"middle": null}})");
    ASSERT_FALSE(bad.ok());
    for (const char* name : {"\"top_right\"", "\"top_left\"", "\"bottom_left\"", "\"bottom_right\""})
        EXPECT_NE(bad.error().text().find(name), std::string::npos) << bad.error().text();
    Settings s;
    s.minimap_corner = minimap::Corner::BottomRight;
    const std::string text = to_file_text(s);
    EXPECT_NE(text.find("\"minimap_corner\": \"bottom_right\""), std::string::npos) << text;
}

// The top-level values of a compact object, in order.
std::vector<std::string> values_of(const std::string& text) {
    std::vector<std::string> values;
    std::string value;
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char ch = text[i];
        value += ch;
        if (in_string) {
            if (ch == '\\') value += text[++i];
            else if (ch == '"') in_string = false;
            continue;
        }
        if (ch == '"') in_string = true;
        if (ch == '{' || ch == '[') ++depth;
        if (ch == '}' || ch == ']') --depth;
        if (ch == ',' && depth == 0) {
            value.pop_back();
            values.push_back(value.substr(value.find("\":") + 2));
            value.clear();
        }
    }
    values.push_back(value.substr(value.find("\":") + 2));
    return values;
}

TEST(SettingsReader, ArrayFormTakesTheKeysInOrderAndNoMore) {
    Settings d;
    d.studio.recent = {{"p", 1}};
    d.map_mist = mist::MistMode::Flat;
    const std::vector<std::string> values = values_of(to_compact_text(d));
    ASSERT_EQ(values.size(), SETTINGS_KEYS);
    std::string full = "[";
    for (std::size_t i = 0; i < values.size(); ++i) full += (i ? "," : "") + values[i];
    auto read = read_settings(full + "]");
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_TRUE(read.value() == d);
    EXPECT_FALSE(read_settings(full + ",1]").ok());
}

TEST(SettingsRecord, ClampedBoundsEachField) {
    struct Case {
        const char* what;
        std::function<void(Settings&)> set, want;
    };
    const Case cases[] = {
        {"volumes not finite", [](Settings& s) { s.music_volume = NaN, s.sfx_volume = INF; },
         [](Settings& s) { s.music_volume = 0.5f, s.sfx_volume = 0.5f; }},
        {"ui_scale steps", [](Settings& s) { s.ui_scale = 1.75f; }, [](Settings& s) { s.ui_scale = 1.75f; }},
        {"ui_scale negative", [](Settings& s) { s.ui_scale = -1; }, [](Settings& s) { s.ui_scale = 0; }},
        {"ui_scale NaN", [](Settings& s) { s.ui_scale = NaN; }, [](Settings& s) { s.ui_scale = 0; }},
        {"text_size", [](Settings& s) { s.text_size = 1.5001f; }, [](Settings& s) { s.text_size = 1.25f; }},
        {"tune not finite and out of range",
         [](Settings& s) {
             s.map_third_tune = {NaN, 9, 0, -INF, 100}, s.map_first_tune = {-1, 0.1f, 5, 40, INF};
         },
         [](Settings& s) {
             s.map_third_tune = {3, 4, 0.5f, 12, 90}, s.map_first_tune = {0, 0.25f, 3, 30, 55};
         }},
        {"sprite size below", [](Settings& s) { s.map_sprite_size = 0.49f; },
         [](Settings& s) { s.map_sprite_size = 1.5f; }},
        {"sprite size NaN", [](Settings& s) { s.map_sprite_size = NaN; },
         [](Settings& s) { s.map_sprite_size = 1.5f; }},
        {"render scale", [](Settings& s) { s.map_render_scale = 0.4995f; },
         [](Settings& s) { s.map_render_scale = 0.5f; }},
        {"render scale NaN", [](Settings& s) { s.map_render_scale = NaN; },
         [](Settings& s) { s.map_render_scale = 1; }},
        {"frame cap", [](Settings& s) { s.frame_cap = 31; }, [](Settings& s) { s.frame_cap = 0; }},
        {"zoom NaN", [](Settings& s) { s.map_zoom = NaN; }, [](Settings& s) { s.map_zoom = 1; }},
        {"zoom range", [](Settings& s) { s.map_zoom = 0.1f; }, [](Settings& s) { s.map_zoom = 0.4f; }},
        {"speeds", [](Settings& s) { s.anim_speed = INF, s.scroll_speed = 101, s.walk_speed = -3; },
         [](Settings& s) { s.scroll_speed = 100, s.walk_speed = 0; }},
        {"unbounded fields stay",
         [](Settings& s) {
             s.layout_version = 7, s.map_light_cycle = 0, s.map_light_hour = 99, s.minimap_size = {{1e9f, -5}};
         },
         [](Settings& s) {
             s.layout_version = 7, s.map_light_cycle = 0, s.map_light_hour = 99, s.minimap_size = {{1e9f, -5}};
         }},
    };
    for (const Case& c : cases) {
        const Settings got = with(c.set).clamped();
        EXPECT_TRUE(got == with(c.want)) << c.what << "\n" << to_file_text(got);
        EXPECT_TRUE(got.clamped() == got) << c.what;
    }
}

TEST(SettingsRecord, MapViewSwitches) {
    Settings s;
    for (uint8_t mode : {0, 1, 2, 3, 0}) {
        s.set_map_view(mode);
        EXPECT_EQ(s.map_view(), mode);
    }
    s.map_eyes = true;
    s.set_map_view(2);
    EXPECT_TRUE(s.map_tilt && s.map_first_person && !s.map_eyes);
    // Only the three switches change.
    Settings before = s;
    s.set_map_view(3);
    s.map_eyes = before.map_eyes;
    EXPECT_TRUE(s == before);
}

TEST(SettingsRecord, EqualityIsFieldByFieldInOrder) {
    Settings a, b;
    a.keys = {{"Journal", "M"}, {"Minimap", "J"}};
    b.keys = {{"Minimap", "J"}, {"Journal", "M"}};
    EXPECT_FALSE(a == b);
    b.keys = a.keys;
    EXPECT_TRUE(a == b);
    b.studio.layouts["x"] = "";
    EXPECT_FALSE(a == b);
}

// The default record's file, byte for byte; the Python check reads it on
// its own: key order, no key twice, floats as the shortest 32-bit decimal.
TEST(SettingsRecord, DefaultFileIsGolden) {
    const std::string text = to_file_text(Settings{});
    morvek_test::expect_golden("ui/audio/audio.json", text);
    EXPECT_NE(text.find("\"music_volume\": 0.6,"), std::string::npos);
    EXPECT_NE(text.find("\"map_render_scale\": 1.0,"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    const std::string cmd = std::string("python3 ") + MORVEK_SOURCE_DIR +
                            "/tests/ui/kit/base/settings/check_audio_json.py " + MORVEK_TEST_DATA +
                            "/ui/audio/audio.json";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Random records, with texts holding quotes, controls and UTF-8.
Settings random_record(std::mt19937& rng) {
    auto coin = [&] { return rng() % 2 == 0; };
    auto f = [&] {
        std::uniform_real_distribution<float> d(-1000, 1000);
        float v = d(rng);
        if (rng() % 4 == 0) v = float(int(v));
        if (rng() % 8 == 0) v = std::ldexp(v, -30);
        return v;
    };
    auto text = [&] {
        static const char* parts[] = {"a", "\"", "\\", "\n", "\x01", "\xD0\x98", "\xF0\x9F\x8E\xB2", "key", " ", "/"};
        std::string t;
        for (unsigned n = rng() % 6; n > 0; --n) t += parts[rng() % 10];
        return t;
    };
    auto pick = [&](auto e, int n) { return decltype(e)(rng() % n); };
    Settings s;
    s.music_volume = f(), s.sfx_volume = f(), s.music_muted = coin(), s.sfx_muted = coin();
    if (coin()) s.touchpad = coin();
    if (coin()) s.orientation = pick(Orientation{}, 2);
    if (coin()) s.expert_ai = coin();
    s.max_ai = coin(), s.wide_row = coin() ? std::optional<bool>(coin()) : std::nullopt;
    s.display = pick(display::DisplayMode{}, 3), s.ui_scale = f(), s.text_size = f();
    s.layout_version = rng();
    if (coin()) s.minimap_size = std::pair{f(), f()};
    s.minimap_corner = pick(minimap::Corner{}, 4), s.bottom_bar_size = pick(display::BarSize{}, 3);
    s.map_third_tune = {f(), f(), f(), f(), f()}, s.map_first_tune = {f(), f(), f(), f(), f()};
    s.map_sprite_size = f(), s.frame_cap = rng(), s.map_anim = pick(map_anim::Mode{}, 3);
    s.updates = pick(::update::Mode{}, 3), s.map_zoom = f(), s.map_light = pick(daylight::LightMode{}, 4);
    s.map_shadows = pick(daylight::ShadowMode{}, 2);
    if (coin()) s.map_light_quality = pick(lights::Quality{}, 3);
    s.map_mist = pick(mist::MistMode{}, 4), s.map_natural_ground = pick(terrain::NaturalGround{}, 3);
    s.map_decor = pick(world_view::decor::DecorLevel{}, 3), s.crt = pick(crt::Strength{}, 4);
    if (coin()) s.crt_quality = pick(crt::Quality{}, 3);
    s.menu_frame = pick(main_menu::MenuFrame{}, 2);
    if (coin()) s.holiday_asked = std::int64_t(rng()) * (coin() ? -1 : 1) << 20;
    if (coin()) s.holiday_previous = text();
    s.map_water_rate = pick(water::FrameRate{}, 3), s.map_water_quality = pick(water::Quality{}, 3);
    if (coin()) s.anim_speed = f();
    s.font = pick(qm_font::FontMode{}, 2);
    if (coin()) s.walk_speed = f();
    if (coin()) s.pursue = coin();
    s.formation_controls = pick(unit_drag::Controls{}, 3);
    for (unsigned n = rng() % 4; n > 0; --n) s.keys.emplace_back(text(), text());
    if (coin()) s.studio_package = text();
    for (unsigned n = rng() % 3; n > 0; --n) s.studio.layouts[text()] = text();
    for (unsigned n = rng() % 3; n > 0; --n) s.studio.recent.push_back({text(), (std::uint64_t(rng()) << 32) | rng()});
    s.studio.scale = rng(), s.studio.field_keys = coin();
    return s;
}

// Same keys and values, a float compared as the 32-bit value it stands for.
bool same_tree(const record::Value& a, const record::Value& b) {
    if (a.is_number() && b.is_number() && (!a.is_integer() || !b.is_integer()))
        return float(a.as_f64()) == float(b.as_f64());
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.as_array().size() != b.as_array().size()) return false;
        for (std::size_t i = 0; i < a.as_array().size(); ++i)
            if (!same_tree(a.as_array()[i], b.as_array()[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.as_object().size() != b.as_object().size()) return false;
        for (const auto& [k, v] : a.as_object()) {
            const record::Value* o = b.find(k);
            if (!o || !same_tree(v, *o)) return false;
        }
        return true;
    }
    return a == b;
}

TEST(SettingsRecord, RandomRecordsRoundTripAndTheThreeFormsAgree) {
    std::mt19937 rng(44);
    for (int i = 0; i < 300; ++i) {
        const Settings s = random_record(rng);
        const std::string file = to_file_text(s);
        const std::string compact = to_compact_text(s);
        for (const std::string* t : {&file, &compact}) {
            auto back = read_settings(*t);
            ASSERT_TRUE(back.ok()) << back.error().text() << "\n" << *t;
            ASSERT_TRUE(back.value() == s) << *t;
        }
        EXPECT_EQ(compact.find('\n'), std::string::npos);
        const record::Value value = to_json_value(s);
        ASSERT_EQ(value.as_object().size(), SETTINGS_KEYS);
        EXPECT_TRUE(same_tree(value, record::read<record::Value>(file).value())) << file;
        EXPECT_TRUE(same_tree(value, record::read<record::Value>(compact).value())) << compact;
    }
}

TEST(SettingsRecord, ValueFormWidensFloats) {
    const record::Value v = to_json_value(Settings{});
    EXPECT_EQ(v.find("music_volume")->as_f64(), double(0.6f));
    EXPECT_TRUE(v.find("touchpad")->is_null());
    EXPECT_EQ(v.find("map_third_tune")->find("pitch")->as_f64(), 12.0);
}

}  // namespace
}  // namespace ui::settings
