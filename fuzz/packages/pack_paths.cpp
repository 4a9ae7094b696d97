// The string rules of package loading: references read back equal, normal
// paths stay normal, and none of them fails on any text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"
#include "packages/pack/refs/ref.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    if (auto r = pack::refs::Ref::parse(in); r.ok()) {
        auto back = pack::refs::Ref::parse(r->text());
        if (!back.ok() || !(*back == *r)) std::abort();
    } else if (r.error().empty()) {
        std::abort();
    }
    if (auto p = pack::files::safe_path(in)) {
        if (pack::files::safe_path(*p) != *p || p->empty()) std::abort();
        pack::files::Files f;
        if (!f.overlay(*p, "x").ok()) std::abort();
    }
    if (auto why = pack::files::refused_path(in); why && *why != "a network share" && *why != "a device path")
        std::abort();
    (void)pack::files::is_skipped_top(in);
    (void)pack::load::is_game_file(in);
    const auto cut = in.find('\n');
    const std::string_view key = in.substr(0, cut == std::string_view::npos ? 0 : cut);
    const std::string_view text = cut == std::string_view::npos ? in : in.substr(cut + 1);
    if (auto line = pack::load::key_line(text, key)) {
        if (*line < 1 || *line > pack::load::line_of(text, text.size())) std::abort();
        if (pack::load::KeyLines(text).find(key) != line) std::abort();
    }
    if (auto hint = pack::load::unknown_key_hint(in); hint && !hint->starts_with("did you mean `")) std::abort();
    return 0;
}
