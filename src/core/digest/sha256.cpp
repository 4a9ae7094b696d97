#include "core/digest/sha256.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "core/diag/panic.hpp"
#include "core/platform/fd.hpp"

namespace digest {

namespace {
struct MdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Md = std::unique_ptr<EVP_MD_CTX, MdFree>;

Md start() {
    Md ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) diag::panic("SHA-256 is not available");
    return ctx;
}

std::string finish(const Md& ctx) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    static const char* const HEX = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += HEX[md[i] >> 4];
        out += HEX[md[i] & 15];
    }
    return out;
}

}  // namespace

Sha256::Sha256() : ctx_(start().release()) {}
Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }
void Sha256::add(std::string_view bytes) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), bytes.data(), bytes.size());
}
std::string Sha256::hex() {
    Md ctx(static_cast<EVP_MD_CTX*>(std::exchange(ctx_, nullptr)));
    std::string out = finish(ctx);
    ctx_ = start().release();
    return out;
}

std::string sha256(std::string_view bytes) {
    Md ctx = start();
    EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size());
    return finish(ctx);
}

// Below this a mapping costs more than the copy it saves.
constexpr off_t MAPPED_FROM = 1 << 20;

base::Result<std::string, std::error_code> sha256_file(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return base::err(std::error_code(errno, std::generic_category()));
    platform::Fd file(fd);
    Md ctx = start();
    // A large regular file is digested where the page cache holds it, with
    // no copy; whatever lies past the size seen (a file still growing) is
    // read as a small one is.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= MAPPED_FROM) {
        const size_t n = static_cast<size_t>(st.st_size);
        // Faulted in as the digest walks it: populating the whole mapping
        // first costs a twentieth more.
        void* at = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            EVP_DigestUpdate(ctx.get(), at, n);
            ::munmap(at, n);
            if (::lseek(fd, st.st_size, SEEK_SET) < 0)
                return base::err(std::error_code(errno, std::generic_category()));
        }
    }
    static thread_local char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::err(std::error_code(errno, std::generic_category()));
        }
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(n));
    }
    return finish(ctx);
}

}  // namespace digest
