#include "remote_config/holiday.hpp"

namespace remote_config {

std::optional<Holiday> holiday() { return Holiday{}; }

}  // namespace remote_config
