#include "support/ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/typography/role.hpp"

#include <gtest/gtest.h>

#include "ui/kit/draw/chrome/image.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/qm_font/sheet.hpp"

namespace ui::typography {
namespace {

using qm_font::Face;

TEST(Roles, SwitchTheFaceAndPutItBack) {
    const std::pair<Role, Face> table[] = {{Role::Body, Face::Regular}, {Role::Strong, Face::Bold},
                                           {Role::Title, Face::Title},  {Role::Caption, Face::Label},
                                           {Role::Button, Face::Label}, {Role::Search, Face::Regular},
                                           {Role(13), Face::Regular},   {Role(9), Face::Bold}};
    for (auto [role, face] : table) EXPECT_EQ(face_of(role), face) << int(role);
    qm_font::with_face(Face::Bold, [] {
        with(Role::Title, [] {
            qm_font::with_face(Face::Regular, [] {});
            EXPECT_EQ(qm_font::FACE.slot(), Face::Title);
        });
        EXPECT_EQ(qm_font::FACE.slot(), Face::Bold);
    });
}

TEST(Roles, ColoursTakeTheGamesPaletteOnlyUnderNativeMetrics) {
    const shell::Color blue{0.45f, 0.70f, 1.0f, 0.5f};
    EXPECT_EQ(color(blue), blue);
    qm_font::with_native_metrics([&] {
        with(Role::Title, [&] { EXPECT_EQ(color(blue), (shell::Color{55 / 255.0f, 180 / 255.0f, 1, 0.5f})); });
        with(Role::Body, [&] { EXPECT_EQ(color(blue), (shell::Color{75 / 255.0f, 185 / 255.0f, 1, 0.5f})); });
        const shell::Color near{0.451f, 0.70f, 1.0f, 1};
        EXPECT_EQ(color(near), near);
        EXPECT_EQ(color({0.93f, 0.90f, 0.82f, 1}), (shell::Color{1, 1, 1, 1}));
        qm_font::with_mode(qm_font::FontMode::Modern, [&] { EXPECT_EQ(color(blue), blue); });
    });
}

TEST(Roles, FixedSizeNeedsTheBitmapFontAtNativeMetrics) {
    morvek_test::forget_fonts();
    qm_font::with_native_metrics([] {
        EXPECT_FALSE(fixed_size());  // no sheet
        morvek_test::forget_fonts();
        morvek_test::memory_pictures().put("Graphics/Windows/SanSerif.lit", morvek_test::make_sheet({}));
        EXPECT_TRUE(fixed_size());
        qm_font::with_mode(qm_font::FontMode::Modern, [] { EXPECT_FALSE(fixed_size()); });
    });
    EXPECT_FALSE(fixed_size());
    morvek_test::drop_memory_pictures();
    morvek_test::forget_fonts();
}

}  // namespace
}  // namespace ui::typography
