#include "core/platform/safe_insets.hpp"

namespace platform {

namespace {
// Written and read on the main thread only.
Insets INSETS;
}  // namespace

Insets safe_insets() { return INSETS; }

void set_safe_insets(float left, float top, float right, float bottom) { INSETS = Insets{left, top, right, bottom}; }

}  // namespace platform
