#include "services/update/net/curl.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "program_version.hpp"
#include "core/diag/panic.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/write_file.hpp"
#include "services/update/net/loopback.hpp"
#include "services/update/net/reply_headers.hpp"

namespace update::net {

namespace {

using SteadyClock = std::chrono::steady_clock;

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) diag::panic("the HTTPS library does not start");
    });
}

struct Slist {
    curl_slist* list = nullptr;
    ~Slist() { curl_slist_free_all(list); }
    void add(const std::string& s) {
        curl_slist* n = curl_slist_append(list, s.c_str());
        if (!n) diag::panic("out of memory for a request");
        list = n;
    }
};

std::string over_cap(std::uint64_t cap) { return "the answer is over " + std::to_string(cap) + " bytes"; }

// One request in flight: what the callbacks fill and the loop watches.
struct Transfer {
    CURL* easy = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    ReplyHeaders reply;
    std::string failure;   // set by a callback that stopped the transfer
    bool refused = false;  // a non-2xx reply: its body is not taken
    std::uint64_t received = 0;
    std::uint64_t cap = BODY_CAP;

    // Memory body, or a file.
    std::string* body = nullptr;
    const Stream* stream = nullptr;
    platform::Fd file;
    std::uint64_t written = 0;  // file size so far, the kept offset included
    bool started = false;

    long status() const {
        long s = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &s);
        return s;
    }

    // At the first body byte: refuse a non-2xx reply, open the file.
    bool start() {
        started = true;
        long s = status();
        if (s < 200 || s > 299) {
            refused = true;
            return false;
        }
        if (reply.content_length && body && *reply.content_length > cap) {
            failure = over_cap(cap);
            return false;
        }
        if (!stream) return true;
        if (s == 206) {
            if (stream->offset == 0 || reply.range_start != stream->offset) {
                failure = "the server sent another part of the file";
                return false;
            }
            int fd = ::open(stream->path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(stream->offset)) != 0 || ::lseek(fd, 0, SEEK_END) < 0) {
                failure = platform::sys_error(stream->path).text;
                if (fd >= 0) ::close(fd);
                return false;
            }
            file = platform::Fd(fd);
            written = stream->offset;
        } else {
            auto f = platform::create_fresh(stream->path);
            if (!f) {
                failure = f.error().text;
                return false;
            }
            file = std::move(f).value();
            written = 0;
        }
        return true;
    }

    bool take(const char* data, std::size_t n) {
        if (!started && !start()) return false;
        received += n;
        if (body) {
            if (body->size() + n > cap) {
                failure = over_cap(cap);
                return false;
            }
            body->append(data, n);
            return true;
        }
        if (stream->size_limit && written + n > *stream->size_limit) {
            failure = over_size(*stream->size_limit);
            return false;
        }
        auto w = platform::write_all(file.get(), std::string_view(data, n), stream->path);
        if (!w) {
            failure = w.error().text;
            return false;
        }
        written += n;
        return true;
    }
};

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* p) {
    auto* t = static_cast<Transfer*>(p);
    return t->take(data, size * n) ? size * n : 0;
}

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* p) {
    static_cast<Transfer*>(p)->reply.take(std::string_view(data, size * n), std::time(nullptr));
    return size * n;
}


std::string library_text(CURLcode code, const char* errbuf) {
    std::string s = curl_easy_strerror(code);
    if (errbuf[0] && s != errbuf) {
        s += " (";
        s += errbuf;
        s += ")";
    }
    return diag::redact(s);
}

struct Watch {
    const std::atomic<bool>* cancel = nullptr;
    bool more = false;
    std::uint64_t threshold = 0;
};

// Runs the transfer to its end; gives the failure, or none when curl
// finished (its own result then in `code`).
std::optional<std::string> run(Transfer& t, const Config& config, Watch watch, CURLcode& code) {
    CURLM* multi = curl_multi_init();
    if (!multi) diag::panic("out of memory for a request");
    curl_multi_add_handle(multi, t.easy);
    auto window_start = SteadyClock::now();
    auto last_byte = window_start;
    std::uint64_t window_bytes = 0, seen = 0;
    std::optional<std::string> stop;
    int running = 1;
    while (true) {
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK) {
            stop = curl_multi_strerror(mc);
            break;
        }
        if (!running) break;
        if (watch.cancel && watch.cancel->load()) {
            stop = "cancelled";
            break;
        }
        auto now = SteadyClock::now();
        if (t.received != seen) {
            seen = t.received;
            last_byte = now;
        }
        if (now - last_byte >= config.stall_window) {
            stop = "stalled";
            break;
        }
        if (watch.more && now - window_start >= config.stall_window) {
            if (t.received - window_bytes < watch.threshold) {
                stop = "stalled";
                break;
            }
            window_start = now;
            window_bytes = t.received;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    if (!stop) {
        int left = 0;
        code = CURLE_OK;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) code = m->data.result;
    }
    curl_multi_remove_handle(multi, t.easy);
    curl_multi_cleanup(multi);
    return stop;
}

std::string status_failure(const Transfer& t) {
    std::string s = "HTTP " + std::to_string(t.status());
    if (t.reply.retry_after) s += " retry-after " + std::to_string(*t.reply.retry_after);
    return s;
}

struct Easy {
    CURL* h;
    Easy() : h(curl_easy_init()) {
        if (!h) diag::panic("out of memory for a request");
    }
    ~Easy() { curl_easy_cleanup(h); }
};

void set_common(CURL* h, Transfer& t, const Config& config, std::uint32_t time_limit, Slist& resolve, Slist& connect_to,
                const std::string& url) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connect_limit.count() * 1000));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(time_limit));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Morvek/" MORVEK_RELEASE);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    if (config.ca_file) curl_easy_setopt(h, CURLOPT_CAINFO, config.ca_file->c_str());
    for (const auto& r : config.resolve) resolve.add(r);
    for (const auto& c : config.connect_to) connect_to.add(c);
    if (resolve.list) curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.list);
    if (connect_to.list) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.list);
    if (config.loopback_only) curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, open_loopback);
}

}  // namespace

Curl::Curl(Config config) : config_(std::move(config)) { global_init(); }

base::Result<Answer, std::string> Curl::get(const Get& request) {
    if (auto e = address_error(request.address)) return base::err(*e);
    Easy easy;
    Transfer t;
    t.easy = easy.h;
    t.cap = request.cap;
    Answer answer;
    t.body = &answer.body;
    std::string url(request.address);
    Slist resolve, connect_to, headers;
    set_common(easy.h, t, config_, request.time_limit, resolve, connect_to, url);
    bool conditional = false;
    if (request.validators) {
        Validators v = sane(*request.validators);
        if (v.etag) headers.add("If-None-Match: " + *v.etag);
        if (v.last_modified) headers.add("If-Modified-Since: " + *v.last_modified);
        conditional = v.any();
    }
    if (headers.list) curl_easy_setopt(easy.h, CURLOPT_HTTPHEADER, headers.list);
    CURLcode code = CURLE_OK;
    if (auto stop = run(t, config_, {}, code)) return base::err(*stop);
    if (t.refused || (code == CURLE_OK && (t.status() < 200 || t.status() > 299))) {
        if (t.status() == 304 && conditional && !t.refused) {
            answer.not_modified = true;
            answer.body.clear();
            return answer;
        }
        return base::err(status_failure(t));
    }
    if (!t.failure.empty()) return base::err(t.failure);
    if (code != CURLE_OK) return base::err(library_text(code, t.errbuf));
    if (answer.body.empty()) return base::err(std::string("an empty answer"));
    answer.validators = t.reply.validators;
    return answer;
}

base::Result<std::uint16_t, std::string> Curl::stream(const Stream& request) {
    if (auto e = address_error(request.address)) return base::err(*e);
    Easy easy;
    Transfer t;
    t.easy = easy.h;
    t.stream = &request;
    std::string url(request.address);
    Slist resolve, connect_to;
    set_common(easy.h, t, config_, request.time_limit, resolve, connect_to, url);
    // A plain range rather than curl's resume, which fails on a server that
    // ignores the range: such a 200 starts the file afresh.
    std::string range = std::to_string(request.offset) + "-";
    if (request.offset > 0) curl_easy_setopt(easy.h, CURLOPT_RANGE, range.c_str());
    // Fewer, larger writes into the file.
    curl_easy_setopt(easy.h, CURLOPT_BUFFERSIZE, 262144L);
    CURLcode code = CURLE_OK;
    auto stop = run(t, config_, {request.cancel, request.more, request.threshold}, code);
    if (stop) return base::err(*stop);
    if (t.refused || (code == CURLE_OK && (t.status() < 200 || t.status() > 299))) return base::err(status_failure(t));
    if (!t.failure.empty()) return base::err(t.failure);
    if (code != CURLE_OK) return base::err(library_text(code, t.errbuf));
    if (!t.started) return base::err(std::string("an empty answer"));
    return static_cast<std::uint16_t>(t.status());
}

curl_socket_t open_loopback(void*, curlsocktype, curl_sockaddr* a) {
    if (a->family != AF_INET) return CURL_SOCKET_BAD;
    sockaddr_in in{};
    std::memcpy(&in, &a->addr, std::min<std::size_t>(sizeof in, a->addrlen));
    if ((ntohl(in.sin_addr.s_addr) >> 24) != 127) return CURL_SOCKET_BAD;
    return ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
}

}  // namespace update::net
