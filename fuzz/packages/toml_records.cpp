// The package reading layer: any text gives a whole record or exactly one
// error on a line of the file, and the same text the same answer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "packages/pack/read/shapes.hpp"
#include "packages/pack/load/line.hpp"

namespace {

template <class T>
void one(std::string_view in) {
    auto r = pack::read::read_file<T>(in);
    auto again = pack::read::read_file<T>(in);
    if (r.ok() != again.ok()) std::abort();
    if (r.ok()) return;
    if (!(r.error() == again.error()) || r.error().message.empty() || !r.error().span) std::abort();
    const toml_doc::Span s = *r.error().span;
    if (s.start > s.end || s.end > in.size()) std::abort();
    if (pack::load::line_of(in, s.start) > pack::load::line_of(in, in.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    one<shapes::MapFile>(in);
    one<shapes::EventFile>(in);
    one<shapes::TriggerFile>(in);
    one<shapes::Widths>(in);
    return 0;
}
