// Converted copies from any folder (mods included) reach this decoder: it
// must refuse bad frames with an error, never crash, and never produce more
// than the frame declares.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/qm/stored/frame.hpp"

// Tighter than the program's cap, through the same parameter.
constexpr uint64_t CAP = uint64_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto declared = qm::stored::header_content_size(in);
    auto out = qm::stored::decode(in, CAP);
    if (out.ok() && (!declared || out.value().size() != *declared || *declared > CAP)) std::abort();
    if (out.ok() && qm::stored::decode(qm::stored::encode(out.value())).value() != out.value()) std::abort();
    return 0;
}
