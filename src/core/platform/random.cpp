#include "core/platform/random.hpp"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace platform {

base::Result<std::string, std::string> secure_random(std::size_t n) {
    std::string out(n, '\0');
    std::size_t got = 0;
    int why = 0;
    while (got < n) {
        const ssize_t r = ::getrandom(out.data() + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            why = errno;
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    if (got == n) return out;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) == 1) return out;
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    return base::err(std::string("getrandom: ") + std::strerror(why) + "; " + buf);
}

std::string hex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(DIGITS[c >> 4]);
        out.push_back(DIGITS[c & 15]);
    }
    return out;
}

}  // namespace platform
