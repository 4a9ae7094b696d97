#include "qm/integrity/manifest.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace qm::integrity {

namespace {

using json = nlohmann::json;

struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& key(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) throw Unreadable(std::string("missing key \"") + name + "\"");
    return *it;
}

std::string text_of(const json& obj, const char* name) {
    const json& v = key(obj, name);
    if (!v.is_string()) throw Unreadable(std::string("\"") + name + "\" is not a string");
    return v.get<std::string>();
}

uint64_t size_of(const json& obj, const char* name) {
    const json& v = key(obj, name);
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
    throw Unreadable(std::string("\"") + name + "\" is not a whole non-negative number");
}

const json& object_of(const json& obj, const char* name) {
    const json& v = key(obj, name);
    if (!v.is_object()) throw Unreadable(std::string("\"") + name + "\" is not an object");
    return v;
}

// The reader keeps the last of two equal keys; a manifest with one is refused.
json strict_parse(std::string_view text) {
    std::vector<std::set<std::string>> keys;
    json::parser_callback_t cb = [&keys](int, json::parse_event_t ev, json& parsed) {
        if (ev == json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (ev == json::parse_event_t::object_end) {
            keys.pop_back();
        } else if (ev == json::parse_event_t::key) {
            const auto& k = parsed.get_ref<const std::string&>();
            if (!keys.back().insert(k).second) throw Unreadable("duplicate key \"" + k + "\"");
        }
        return true;
    };
    return json::parse(text.begin(), text.end(), cb);
}

bool hex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

bool safe_rel(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t i = 0;
    while (true) {
        size_t j = path.find('/', i);
        std::string_view c = path.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        if (c.empty() || c == "." || c == "..") return false;
        if (j == std::string_view::npos) return true;
        i = j + 1;
    }
}

base::Result<Manifest, std::string> parse(std::string_view text) {
    Manifest m;
    try {
        json root = strict_parse(text);
        if (!root.is_object()) throw Unreadable("the root is not an object");
        const json& a = object_of(root, "archive");
        m.archive.name = text_of(a, "name");
        m.archive.size = size_of(a, "size");
        m.archive.sha256 = text_of(a, "sha256");
        m.archive.top = text_of(a, "top");
        const json& files = key(root, "files");
        if (!files.is_array()) throw Unreadable("\"files\" is not an array");
        for (const json& f : files) {
            if (!f.is_object()) throw Unreadable("a file entry is not an object");
            m.files.push_back({text_of(f, "path"), size_of(f, "size"), text_of(f, "sha256")});
        }
    } catch (const std::exception& e) {
        return base::err(std::string("the game manifest is unreadable: ") + e.what());
    }
    if (m.files.empty()) return base::err(std::string("the game manifest lists no files"));
    const auto& top = m.archive.top;
    if (top.empty() || top.find_first_of("/\\") != std::string::npos)
        return base::err(std::string("the game manifest's archive folder is not a name"));
    for (auto& f : m.files) {
        if (!safe_rel(f.path)) return base::err("the game manifest has an unsafe path: " + f.path);
        if (!hex64(f.sha256)) return base::err("the game manifest has a bad SHA-256 for " + f.path);
        // Digests are compared with the lowercase text the hash gives.
        for (char& c : f.sha256)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
    }
    return m;
}

base::Result<Manifest, std::string> builtin() { return parse(BUILTIN_MANIFEST); }

}  // namespace qm::integrity
