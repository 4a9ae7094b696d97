#include "services/remote_config/holiday.hpp"

#include "services/remote_config/config.hpp"

namespace remote_config {

std::optional<Holiday> holiday() {
    const Config c = current();
    return Holiday{c.holiday_on, c.holiday_window};
}

}  // namespace remote_config
