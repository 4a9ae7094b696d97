#include "rules/content/from_qm.hpp"

#include <gtest/gtest.h>

#include "qm/install/install.hpp"
#include "qm/install/synthetic.hpp"

namespace {

using namespace testtree;

// A play-through's content takes a loaded install's record as it is.
TEST(ContentFromInstall, TakesTheEnglishNamesAndFormation) {
    TempDir t;
    SyntheticInstall{}.write_to(t.path());
    write(t / "eng_units.ini", cp1251_lines({"[Воин 2]", "Name=Knight 2"}));

    auto in = qm::install::QmInstall::load(t.path());
    ASSERT_TRUE(in.ok()) << in.error().text();
    auto content = rules::content::Content::from_qm_in(in.value(), "Eng");
    EXPECT_EQ(content.unit(2).name, "Knight 2");
    EXPECT_EQ(content.formation.columns, 4);
}

}  // namespace
