// The bare floor of digesting a file: one EVP SHA-256 over the whole file
// mapped afresh, as lowercase hex.
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace morvek_bench {

inline std::string mapped_digest(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    const size_t n = size_t(st.st_size);
    void* p = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(p, n, md, &len, EVP_sha256(), nullptr);
    ::munmap(p, n);
    ::close(fd);
    static const char* const HEX = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) out += HEX[md[i] >> 4], out += HEX[md[i] & 15];
    return out;
}

}  // namespace morvek_bench
