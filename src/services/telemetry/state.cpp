#include "services/telemetry/state.hpp"

#include <openssl/rand.h>

#include <fstream>

#include "services/telemetry/files.hpp"

namespace telemetry::state {

namespace fs = std::filesystem;

std::string to_text(const State& s) { return record::to_pretty(s); }

std::optional<State> parse(std::string_view text) {
    auto r = record::read<State>(text);
    if (!r) return std::nullopt;
    return std::move(r).value();
}

State load(const fs::path& folder) {
    auto text = files::read_capped(folder / FILE_NAME);
    if (!text) return State{};
    return parse(*text).value_or(State{});
}

base::Status<std::string> save(const fs::path& folder, const State& s) {
    return files::put(folder / FILE_NAME, to_text(s));
}

std::string new_install_id() {
    unsigned char bytes[16] = {};
    bool got = false;
    if (std::ifstream in("/dev/urandom", std::ios::binary); in) {
        in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        got = in.gcount() == static_cast<std::streamsize>(sizeof bytes);
    }
    // The library's generator seeds itself from the system by other means.
    if (!got) got = RAND_bytes(bytes, sizeof bytes) == 1;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : bytes) {
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 15]);
    }
    return out;
}

}  // namespace telemetry::state
