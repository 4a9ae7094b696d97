// Map files opened in the editor: any bytes give a document or the reader's
// error; a document whose validation finds no error gives file bytes that
// read back to the same map and write again to the same bytes.
#include <cstdint>
#include <span>

#include "support/authoring/editor/map.hpp"
#include "authoring/editor/doc.hpp"

namespace {
void check(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The empty input stands for the tests' builder map, a map that validates,
    // so every run covers the save path whatever the corpus holds.
    static const auto builder = morvek_test::editor_map_file(morvek_test::editor_map());
    const auto in = size == 0 ? std::span<const uint8_t>(builder) : std::span(data, size);
    auto d = editor::doc::EditorDoc::from_bytes(in, "fuzz.QMm", std::nullopt);
    if (!d) return 0;
    check(!d->dirty());
    const auto issues = d->issues();
    for (const auto& i : issues) (void)i.display();
    if (editor::validate::has_errors(issues)) {
        check(!d->file_bytes().ok());
        return 0;
    }
    auto bytes = d->file_bytes();
    check(bytes.ok());
    auto back = qm::qmm::Scenario::from_file_bytes(*bytes);
    check(back.ok());
    check(*back == d->scenario());
    auto again = editor::doc::EditorDoc::from_bytes(*bytes, "fuzz.QMm", std::nullopt);
    check(again.ok());
    auto twice = again->file_bytes();
    check(twice.ok());
    check(*twice == *bytes);
    return 0;
}
