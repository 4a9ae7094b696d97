// Any text as a studio key binding: reading never fails loudly, and every
// binding read prints a canonical text that reads back as the same binding
// (and prints the same again). Built with the interface, so only the plain
// runs take it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/screens/studio/commands/binding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using ui::studio::commands::Binding;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto b = Binding::parse(text);
    if (!b) return 0;
    const std::string canonical = b->text();
    const auto again = Binding::parse(canonical);
    if (!again || !(*again == *b) || again->text() != canonical) std::abort();
    // The canonical text is the only spelling that prints as itself.
    if (text == canonical && b->text() != text) std::abort();
    return 0;
}
