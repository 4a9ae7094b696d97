#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>

#include "services/cloud/http.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/secret.hpp"
#include "core/text/ascii.hpp"
#include "services/update/net/loopback.hpp"
#include "services/update/net/reply_headers.hpp"
#include "services/update/net/transport.hpp"
#include "program_version.hpp"

namespace cloud::http {

namespace {

struct Slist {
    curl_slist* list = nullptr;
    ~Slist() { curl_slist_free_all(list); }
    void add(const std::string& s) {
        curl_slist* n = curl_slist_append(list, s.c_str());
        if (!n) diag::panic("out of memory for a request");
        list = n;
    }
};

struct Sink {
    std::string body;
    bool over = false;
    const char* upload = nullptr;
    std::size_t left = 0;
};

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* p) {
    static_cast<update::net::ReplyHeaders*>(p)->take(std::string_view(data, size * n), std::time(nullptr));
    return size * n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* p) {
    auto* s = static_cast<Sink*>(p);
    if (s->body.size() + size * n > REPLY_CAP) {
        s->over = true;
        return 0;
    }
    s->body.append(data, size * n);
    return size * n;
}


bool header_safe(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

Curl::Curl(update::net::Config config) : config_(std::move(config)) {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) diag::panic("the HTTPS library does not start");
    });
}

base::Result<Reply, std::string> Curl::send(const Request& request) {
    if (auto e = update::net::address_error(request.address)) return base::err(*e);
    if (request.credential && !header_safe(*request.credential))
        return base::err(std::string("the account key is not a header value"));
    CURL* h = curl_easy_init();
    if (!h) diag::panic("out of memory for a request");
    Sink sink;
    update::net::ReplyHeaders reply_headers;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string url(request.address), method(request.method);
    Slist headers, resolve, connect_to;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    // A service answer is taken as it stands: a redirect could carry the key elsewhere.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config_.connect_limit.count() * 1000));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, TIME_LIMIT_SECONDS);
    // A stalled answer ends sooner than the whole limit.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(config_.stall_window.count() / 1000)));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(REPLY_CAP));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Morvek/" MORVEK_RELEASE);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply_headers);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "GET") curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    else {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (request.credential) headers.add("Authorization: Bearer " + std::string(*request.credential));
    bool typed = false;
    for (const auto& [k, v] : request.headers)
        if (header_safe(k) && header_safe(v)) {
            headers.add(k + ": " + v);
            typed = typed || text::ascii::iequals(k, "Content-Type");
        }
    // A caller's own type stands alone: two would leave the server to pick one.
    if (!typed) headers.add("Content-Type: application/octet-stream");
    headers.add("Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
    if (config_.ca_file) curl_easy_setopt(h, CURLOPT_CAINFO, config_.ca_file->c_str());
    for (const auto& r : config_.resolve) resolve.add(r);
    for (const auto& c : config_.connect_to) connect_to.add(c);
    if (resolve.list) curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.list);
    if (connect_to.list) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.list);
    if (config_.loopback_only) curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, update::net::open_loopback);
    CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(h);
    if (sink.over || code == CURLE_FILESIZE_EXCEEDED)
        return base::err("the answer is over " + std::to_string(REPLY_CAP) + " bytes");
    if (code != CURLE_OK) {
        std::string s = curl_easy_strerror(code);
        if (errbuf[0] && s != errbuf) s += std::string(" (") + errbuf + ")";
        return base::err(diag::redact(s));
    }
    return Reply{static_cast<std::uint16_t>(status), std::move(sink.body), reply_headers.retry_after};
}

}  // namespace cloud::http
