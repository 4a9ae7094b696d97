// The system's name from an os-release text, apart from the report so that
// a fuzz build reaches it alone.
#include "ui/kit/reports/bench/bench.hpp"

namespace ui::bench {

std::optional<std::string> pretty_name_of(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, 12) == "PRETTY_NAME=") {
            std::string_view v = line.substr(12);
            while (!v.empty() && v.front() == '"') v.remove_prefix(1);
            while (!v.empty() && v.back() == '"') v.remove_suffix(1);
            return std::string(v);
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace ui::bench
