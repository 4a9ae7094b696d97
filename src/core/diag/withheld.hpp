// Held secrets (the cloud's account keys): while withheld, every log line
// shows the secret's exact text as its placeholder ("<key>"). Texts that
// leave the device in crash reports pass through `without_withheld` too.
#pragma once

#include <string>
#include <string_view>

namespace diag {

void withhold(std::string_view secret, std::string_view placeholder);
std::string without_withheld(std::string_view text);

}  // namespace diag
