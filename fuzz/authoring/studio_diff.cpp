// The conflict banner's difference: applying it to the studio's text gives
// the disk text back, and equal texts give no difference at all.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/driver/split.hpp"
#include "authoring/studio/workspace.hpp"

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        out.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

std::size_t number(std::string_view s, std::size_t& at) {
    std::size_t n = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') n = n * 10 + std::size_t(s[at++] - '0');
    return n;
}

// Applies a unified difference the way patch does, aborting on anything amiss.
std::string patch(std::string_view old_text, std::string_view diff) {
    const auto old = lines_of(old_text);
    auto lines = lines_of(diff);
    if (lines.size() < 2 || lines[0] != "--- studio\n" || lines[1] != "+++ disk\n") std::abort();
    std::string out;
    std::size_t next = 0;  // the next old line not yet copied
    for (std::size_t i = 2; i < lines.size();) {
        const std::string& h = lines[i++];
        if (!h.starts_with("@@ -")) std::abort();
        std::size_t at = 4;
        std::size_t start = number(h, at), len = 1;
        if (h[at] == ',') ++at, len = number(h, at);
        const std::size_t first = len == 0 ? start : start - 1;
        if (first < next || first > old.size()) std::abort();
        while (next < first) out += old[next++];
        while (i < lines.size() && !lines[i].starts_with("@@")) {
            std::string l = lines[i++];
            if (i < lines.size() && lines[i] == "\\ No newline at end of file\n") ++i, l.pop_back();
            const std::string body = l.substr(1);
            if (l[0] == ' ' || l[0] == '-') {
                if (next >= old.size() || old[next] != body) std::abort();
                ++next;
                if (l[0] == ' ') out += body;
            } else if (l[0] == '+') {
                out += body;
            } else {
                std::abort();
            }
        }
    }
    while (next < old.size()) out += old[next++];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::split(in, '\0');
    const std::string_view studio_text = parts[0], disk = parts.size() > 1 ? parts[1] : std::string_view{};
    const std::string diff = studio::reconcile::unified(studio_text, disk);
    if (studio_text == disk) {
        if (!diff.empty()) std::abort();
        return 0;
    }
    if (patch(studio_text, diff) != disk) std::abort();
    return 0;
}
