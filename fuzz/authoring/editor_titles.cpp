// Event titles and their flag scripts from the input: a title, a new name,
// an action and a test, cut at byte 1. Any bytes, valid UTF-8 or not.
// A title without problems splits and composes back; compose of a split is
// stable; a rename keeps the flag script and adds no "%"; the checks answer
// for anything.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/driver/split.hpp"
#include "authoring/editor/events.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

size_t percents(std::string_view s) { return size_t(std::count(s.begin(), s.end(), '%')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace editor::events;
    const auto parts = fuzz::split(std::string_view(reinterpret_cast<const char*>(data), size), '\x01');
    const std::string_view title = parts[0];
    const std::string_view name = parts.size() > 1 ? parts[1] : std::string_view("Name");
    const std::string_view action = parts.size() > 2 ? parts[2] : std::string_view("+f");
    const std::string_view test = parts.size() > 3 ? parts[3] : std::string_view();

    const TitleParts split = split_title(title);
    check(split.text.find('%') == std::string::npos);
    const std::string composed = compose_title(split);
    check(compose_title(split_title(composed)) == composed);
    const auto problems = flag_problems(title);
    if (problems.empty()) check(composed == title);
    // A signed action with no bare "=" behind it comes back whole.
    const bool signed_action = !split.action.empty() && (split.action[0] == '+' || split.action[0] == '-');
    if (signed_action && (!split.test.empty() || title.find('=', title.find('%')) == std::string_view::npos))
        check(composed == title);

    const std::string renamed = with_name(title, name);
    check(percents(renamed) == percents(title));
    check(split_title(renamed).action == split.action && split_title(renamed).test == split.test);

    const std::string flagged = with_flags(title, action, test);
    check(split_title(flagged).text == split.text);
    (void)flag_problems(flagged);
    (void)flag_problems(renamed);
    (void)bad_flag_name(name);
    (void)bad_flag_name(split.action);
    return 0;
}
