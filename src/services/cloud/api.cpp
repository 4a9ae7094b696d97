#include "services/cloud/api.hpp"

#include "core/digest/sha256.hpp"
#include "services/wire/ack.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/ids.hpp"
#include "services/wire/json.hpp"
#include "services/wire/paths.hpp"

namespace cloud::api {

namespace {

struct ErrorBody {
    std::optional<std::string> error;
};
const auto& describe(record::Of<ErrorBody>) {
    static const auto d =
        record::fields<ErrorBody>("ErrorBody", record::field("error", &ErrorBody::error).or_default());
    return d;
}

// An answer record: read, then checked.
template <class T>
Answer<T> answer(std::string_view body) {
    auto r = wire::read<T>(body);
    if (!r) return base::err(CloudError(BadAnswer{r.error().text()}));
    if constexpr (wire::Validate<T>) {
        if (auto c = validate(*r); !c) return base::err(CloudError(BadAnswer{c.error().text()}));
    }
    return std::move(r).value();
}

Answer<std::string> key_of(Answer<std::string> body, bool created) {
    if (!body) return base::err(std::move(body).error());
    std::string key;
    if (created) {
        auto a = answer<wire::cloud::AccountCreated>(*body);
        if (!a) return base::err(std::move(a).error());
        key = std::move(a->key);
    } else {
        auto a = answer<wire::cloud::LinkRedeemed>(*body);
        if (!a) return base::err(std::move(a).error());
        key = std::move(a->key);
    }
    if (auto k = wire::ids::AccountKey::parse(key); !k) return base::err(CloudError(BadAnswer{k.error().text()}));
    return key;
}

template <class T>
Answer<T> read_answer(Answer<std::string> body) {
    if (!body) return base::err(std::move(body).error());
    return answer<T>(*body);
}

Done confirm(Answer<std::string> body) {
    if (!body) return base::err(std::move(body).error());
    return confirmed(*body);
}

}  // namespace

std::string CloudError::text() const {
    struct Visit {
        std::string operator()(const Offline& e) const { return "offline: " + e.text; }
        std::string operator()(const Busy& e) const {
            return "offline: " + e.text + " (retry after " + std::to_string(e.retry_after) + " s)";
        }
        std::string operator()(const Full&) const { return "the cloud is full"; }
        std::string operator()(const Conflict& e) const { return "conflict: " + e.text; }
        std::string operator()(const NotFound&) const { return "not found"; }
        std::string operator()(const Unauthorized&) const { return "unauthorized"; }
        std::string operator()(const Refused& e) const { return "refused: " + e.text; }
        std::string operator()(const BadAnswer& e) const { return "bad answer: " + e.text; }
    };
    return std::visit(Visit{}, what);
}

Class CloudError::kind() const {
    if (is<Offline>() || is<Busy>()) return Class::Offline;
    if (is<Full>()) return Class::Full;
    return Class::Failed;
}

std::string message(std::string_view body) {
    auto r = record::read<ErrorBody>(body);
    if (!r || !r->error) return {};
    return *r->error;
}

Done confirmed(std::string_view body) {
    auto ack = wire::read<wire::Ack>(body);
    if (!ack) return base::err(CloudError(BadAnswer{ack.error().text()}));
    if (!ack->ok) return base::err(CloudError(Offline{"the server did not confirm the write"}));
    return base::Unit{};
}

bool safe_save_key(std::string_view key) {
    if (key.empty() || key.size() > 128) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

Api::Api(std::shared_ptr<http::Net> net, std::string_view base, std::optional<std::string> key)
    : net_(std::move(net)), key_(std::move(key)) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    base_ = base;
}

Answer<std::string> Api::send(std::string_view method, std::string_view path, std::optional<std::string_view> body,
                              bool authorised) const {
    if (authorised && !key_) return base::err(CloudError(Unauthorized{}));
    const std::string address = base_ + std::string(path);
    http::Request req;
    req.method = method;
    req.address = address;
    if (authorised) req.credential = *key_;
    if (body) req.body = *body;
    req.headers = http::build_headers();
    auto reply = net_->send(req);
    if (!reply) return base::err(CloudError(Offline{std::move(reply).error()}));
    const std::uint16_t status = reply->status;
    if (status >= 200 && status <= 299) return std::move(reply->body);
    if (status == 401 || status == 403) return base::err(CloudError(Unauthorized{}));
    if (status == 404) return base::err(CloudError(NotFound{}));
    if (status == 408 || status == 429 || (status >= 500 && status <= 599))
        return base::err(CloudError(Busy{"HTTP " + std::to_string(status), reply->retry_after.value_or(0)}));
    if (status == 409) return base::err(CloudError(Conflict{message(reply->body)}));
    if (status == 413) return base::err(CloudError(Full{}));
    return base::err(CloudError(Refused{message(reply->body)}));
}

template <class Out>
Answer<std::string> Api::send_record(std::string_view method, std::string_view path, const Out& record,
                                     bool authorised) const {
    if constexpr (wire::Validate<Out>) {
        if (auto c = validate(record); !c) return base::err(CloudError(Refused{c.error().text()}));
    }
    const std::string json = wire::to_json(record);
    return send(method, path, std::string_view(json), authorised);
}

Answer<std::string> Api::create_account(std::string_view key) const {
    if (auto k = wire::ids::AccountKey::parse(key); !k) return base::err(CloudError(Refused{k.error().text()}));
    return key_of(send_record("POST", "/v1/account", wire::cloud::AccountNew{1, std::string(key)}, false), true);
}

Done Api::delete_account() const { return confirm(send("DELETE", "/v1/account", std::nullopt, true)); }

Answer<wire::cloud::LinkIssued> Api::link_issue() const {
    return read_answer<wire::cloud::LinkIssued>(send("POST", "/v1/link", std::nullopt, true));
}

Answer<std::string> Api::link_redeem(std::string_view code) const {
    return key_of(send_record("POST", "/v1/link/redeem", wire::cloud::LinkRedeem{1, std::string(code)}, false), false);
}

Answer<wire::cloud::SaveList> Api::list_saves() const {
    return read_answer<wire::cloud::SaveList>(send("GET", "/v1/saves", std::nullopt, true));
}

Answer<Fetched> Api::get_save(std::string_view key) const {
    if (!safe_save_key(key)) return base::err(CloudError(Refused{"bad save key"}));
    auto body = send("GET", wire::paths::save(key), std::nullopt, true);
    if (!body) return base::err(std::move(body).error());
    auto frame = wire::frame::decode<wire::cloud::SaveMeta>(*body);
    if (!frame) return base::err(CloudError(BadAnswer{frame.error().text()}));
    if (auto c = validate(frame->header); !c) return base::err(CloudError(BadAnswer{c.error().text()}));
    // The length first: the digest only of a body of the right length.
    if (frame->body.size() != frame->header.size || digest::sha256(frame->body) != frame->header.sha256)
        return base::err(CloudError(BadAnswer{"the save's body differs from its header"}));
    return Fetched{frame->header, std::string(frame->body)};
}

Answer<wire::cloud::SavePut> Api::put_save(const wire::cloud::SaveMeta& meta, std::string_view body) const {
    if (auto c = validate(meta); !c) return base::err(CloudError(Refused{c.error().text()}));
    auto frame = wire::frame::encode(meta, body);
    if (!frame) return base::err(CloudError(Refused{frame.error().text()}));
    return read_answer<wire::cloud::SavePut>(send("PUT", "/v1/saves", std::string_view(*frame), true));
}

Done Api::delete_save(std::string_view key) const {
    if (!safe_save_key(key)) return base::err(CloudError(Refused{"bad save key"}));
    return confirm(send("DELETE", wire::paths::save(key), std::nullopt, true));
}

Answer<wire::cloud::SyncedSettings> Api::get_settings() const {
    return read_answer<wire::cloud::SyncedSettings>(send("GET", "/v1/settings", std::nullopt, true));
}

Answer<wire::cloud::SyncedSettings> Api::put_settings(const wire::cloud::SyncedSettings& settings) const {
    return read_answer<wire::cloud::SyncedSettings>(send_record("PUT", "/v1/settings", settings, true));
}

Answer<wire::cloud::Marks> Api::get_marks() const {
    return read_answer<wire::cloud::Marks>(send("GET", "/v1/marks", std::nullopt, true));
}

Answer<wire::cloud::Marks> Api::put_marks(const wire::cloud::Marks& marks) const {
    return read_answer<wire::cloud::Marks>(send_record("PUT", "/v1/marks", marks, true));
}

Answer<wire::cloud::HubList> Api::get_hub() const {
    return read_answer<wire::cloud::HubList>(send("GET", "/v1/hub", std::nullopt, true));
}

Answer<wire::cloud::HubList> Api::put_hub(const wire::cloud::HubList& list) const {
    return read_answer<wire::cloud::HubList>(send_record("PUT", "/v1/hub", list, true));
}

Done Api::post_bench(const wire::cloud::BenchReport& report) const {
    return confirm(send_record("POST", "/v1/bench", report, true));
}

}  // namespace cloud::api
