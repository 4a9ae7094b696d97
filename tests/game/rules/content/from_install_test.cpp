#include "game/rules/content/from_qm.hpp"

#include <gtest/gtest.h>

#include "formats/qm/install/install.hpp"
#include "formats/qm/install/synthetic.hpp"

namespace {

using namespace testtree;

// A play-through's content takes a loaded install's record as it is.
TEST(ContentFromInstall, TakesTheEnglishNamesAndFormation) {
    TempDir t;
    SyntheticInstall s;
    s.units = 4;
    s.options = {"[Options]", "OptValue10=1", "OptValue11=0"};  // four columns in the formation
    s.write_to(t.path());
    std::vector<std::string> eng;  // every Russian section, or the English file is not used
    for (int i = 1; i <= s.units; ++i)
        eng.insert(eng.end(), {"[Воин " + std::to_string(i) + "]", "Name=Knight " + std::to_string(i)});
    write(t / "eng_units.ini", cp1251_lines(eng));

    auto in = qm::install::QmInstall::load(t.path());
    ASSERT_TRUE(in.ok()) << in.error().text();
    auto content = rules::content::Content::from_qm_in(in.value(), "Eng");
    EXPECT_EQ(content.unit(2).name, "Knight 2");
    EXPECT_EQ(content.formation.columns, 4);
}

}  // namespace
