// Build-time generator: turns font files into one C++ source of byte arrays.
//   embed_fonts out.cpp NAME=path [NAME=path ...]
// Bytes are written as octal escapes inside string literals, which compilers
// take much faster than brace lists of numbers.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: embed_fonts out.cpp NAME=path...\n");
        return 2;
    }
    std::string out = "// Generated at build time from the Debian font files; do not edit.\n"
                      "#include <cstddef>\n#include <cstdint>\n#include <span>\n\nnamespace font_faces {\n";
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return 2;
        const std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "embed_fonts: cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out += "alignas(16) static const unsigned char " + name + "_BYTES[" + std::to_string(bytes.size() + 1) + "] =\n";
        char buf[8];
        for (size_t k = 0; k < bytes.size(); k += 64) {
            out += "\"";
            for (size_t j = k; j < bytes.size() && j < k + 64; ++j) {
                std::snprintf(buf, sizeof buf, "\\%03o", unsigned(bytes[j]));
                out += buf;
            }
            out += "\"\n";
        }
        if (bytes.empty()) out += "\"\"\n";
        out += ";\nextern const std::span<const uint8_t> " + name + "{reinterpret_cast<const uint8_t*>(" + name +
               "_BYTES), " + std::to_string(bytes.size()) + "};\n";
    }
    out += "}  // namespace font_faces\n";
    std::ofstream o(argv[1], std::ios::binary);
    o << out;
    return o ? 0 : 1;
}
