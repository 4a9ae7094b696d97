// The memory probe: texture owners report a texture group's estimated GPU
// bytes under a fixed name (0 removes it), and the process's resident memory
// as the system reports it, both for the performance log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mem_probe {

void set_texture(std::string_view name, uint64_t bytes);
uint64_t textures_total();
// The n largest groups, largest first, equal sizes by name.
std::vector<std::pair<std::string, uint64_t>> largest(std::size_t n);
// "gpu_tex_est_mb=" total " top=[" name:mb, ... "]"
std::string texture_text(std::size_t n);
std::optional<uint64_t> rss_kb_from_status(std::string_view status);
std::optional<float> rss_mb();

}  // namespace mem_probe
