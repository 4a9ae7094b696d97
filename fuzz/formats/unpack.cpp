// Archive member names and listings: the first byte picks the input's kind
// (member names one a line, or the bytes of a zip or a 7z archive). No name
// that passes the checks may leave the game folder, and a listing read from
// any bytes gives names of valid UTF-8 or an error text.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/qm/text/text.hpp"
#include "formats/qm/unpack/reader.hpp"
#include "formats/qm/unpack/unpack.hpp"
#include "core/text/utf8.hpp"

namespace {

using namespace qm::unpack;

void check_target(const std::string& name, const std::string& top) {
    auto rel = target(name, top);
    if (!rel) return;
    if (rel->empty() || rel->is_absolute()) std::abort();
    for (const auto& part : *rel) {
        const std::string& s = part.native();
        if (s.empty() || s == "." || s == ".." || s.find_first_of("/\\:") != std::string::npos) std::abort();
    }
}

void check_entries(const std::vector<Entry>& entries) {
    Plan p = plan(entries);
    if (p.top.find_first_of("/\\:") != std::string::npos || p.top == "..") std::abort();
    for (const auto& e : entries) {
        if (auto parts = components(e.name))
            for (const auto& s : *parts)
                if (s.empty() || s == "." || s == ".." || s.find_first_of("/\\:") != std::string::npos) std::abort();
        check_target(e.name, p.top);
        check_target(e.name, "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            std::vector<Entry> entries;
            size_t start = 0;
            while (start <= rest.size()) {
                size_t end = rest.find('\n', start);
                if (end == std::string_view::npos) end = rest.size();
                std::string name(rest.substr(start, end - start));
                entries.push_back(Entry{name, name.size() * 1000003u, !name.empty() && name.back() == '/'});
                start = end + 1;
            }
            check_entries(entries);
            return 0;
        }
        default: {
            int fd = ::memfd_create("archive", MFD_CLOEXEC);
            if (fd < 0) return 0;
            if (::write(fd, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size())) {
                ::lseek(fd, 0, SEEK_SET);
                auto entries = entries_of(fd, data[0] % 3 == 1 ? Format::Zip : Format::SevenZ);
                if (entries.ok()) {
                    for (const auto& e : entries.value())
                        if (!text::is_utf8(e.name)) std::abort();
                    check_entries(entries.value());
                }
            }
            ::close(fd);
            return 0;
        }
    }
}
