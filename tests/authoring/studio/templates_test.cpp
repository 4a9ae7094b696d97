#include "authoring/studio/templates/templates.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TriggerTemplates, NamesFillTheirQuotedPlaceholders) {
    const std::string tpl =
        "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\ndialog = \"my_dialog\"\nchoice = \"my_choice\"\n# "
        "my_dialog\n";
    studio::templates::Names names;
    names.dialog = "gate_talk";
    EXPECT_EQ(studio::templates::fill_placeholders(tpl, names),
              "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\ndialog = \"gate_talk\"\nchoice = \"my_choice\"\n# "
              "my_dialog\n");
    names.dialog = "say \"hi\"";
    EXPECT_NE(studio::templates::fill_placeholders(tpl, names).find("dialog = \"say \\\"hi\\\"\"\n"),
              std::string::npos);
}

TEST(TriggerTemplates, FieldsComeInTheTemplatesOrderWithTheNewIdAndMap) {
    auto fields = studio::templates::trigger_fields(
        "[[trigger]]\nid = \"my_trigger\"\nonce = true\nmap = \"my_map\"\nwhen = { kind = \"day\", day = 3 }\n",
        "trigger_2", "main");
    ASSERT_TRUE(fields) << fields.error();
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [k, v] : fields.value()) got.emplace_back(k, v.written());
    EXPECT_EQ(
        got,
        (std::vector<std::pair<std::string, std::string>>{
            {"id", "\"trigger_2\""}, {"once", "true"}, {"map", "\"main\""}, {"when", "{ kind = \"day\", day = 3 }"}}));
    EXPECT_EQ(studio::templates::trigger_fields("[trigger]\nid = \"x\"\n", "t", "m").error(),
              "the template has no [[trigger]] table");
    EXPECT_EQ(studio::templates::trigger_fields("[[trigger]]\nid = \"x\"\n[trigger.when]\nkind = \"day\"\n", "t", "m")
                  .error(),
              "the template key `when` is not a value");
    EXPECT_EQ(studio::templates::trigger_fields("[[trigger\n", "t", "m").error().substr(0, 28),
              "the template does not parse:");
}

}  // namespace
