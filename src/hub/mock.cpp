// Stand-in for hub::mock: an empty catalog; the fixed entries with their maps, mods and preview are missing.
#include "hub/mock.hpp"

#include "editor/files.hpp"

namespace hub::mock {

base::Result<base::Unit, std::string> build(const std::filesystem::path& root) {
    static constexpr std::string_view EMPTY = "{\n  \"format\": 1,\n  \"entries\": []\n}";
    if (auto r = editor::files::write_atomically(root / "index.json",
                                                 {reinterpret_cast<const uint8_t*>(EMPTY.data()), EMPTY.size()});
        !r)
        return base::err("index.json: " + r.error().text);
    return base::Unit{};
}

}  // namespace hub::mock
