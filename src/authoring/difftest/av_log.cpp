#include "authoring/difftest/av_log.hpp"

namespace difftest {

void AvLog::push(AvKind kind, std::string_view name, std::optional<std::string> detail) {
    events.push_back({kind, std::string(name), std::move(detail)});
}

}  // namespace difftest
