// The client of the cloud-save service: one operation per service call.
// Each checks and writes its record, hands the request to the transport,
// maps the reply's status to an error kind and reads and checks the answer.
// Nothing is retried here and nothing is written to disk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "services/cloud/http.hpp"
#include "services/wire/cloud/account.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"

namespace cloud::api {

// The transport failed, or a write was not confirmed.
struct Offline {
    std::string text;
    bool operator==(const Offline&) const = default;
};
// 408, 429 or 5xx, with the reply's retry-after (0 when none).
struct Busy {
    std::string text;
    std::uint64_t retry_after = 0;
    bool operator==(const Busy&) const = default;
};
struct Full {
    bool operator==(const Full&) const = default;
};
struct Conflict {
    std::string text;
    bool operator==(const Conflict&) const = default;
};
struct NotFound {
    bool operator==(const NotFound&) const = default;
};
struct Unauthorized {
    bool operator==(const Unauthorized&) const = default;
};
struct Refused {
    std::string text;
    bool operator==(const Refused&) const = default;
};
// An answer that does not read or check; names position and kind, never
// the answer's bytes.
struct BadAnswer {
    std::string text;
    bool operator==(const BadAnswer&) const = default;
};

// How the worker treats an error: retried later, the cloud is full, or a
// failure that pauses background syncing.
enum class Class : std::uint8_t { Offline, Full, Failed };

struct CloudError {
    std::variant<Offline, Busy, Full, Conflict, NotFound, Unauthorized, Refused, BadAnswer> what;

    CloudError(Offline e) : what(std::move(e)) {}
    CloudError(Busy e) : what(std::move(e)) {}
    CloudError(Full e) : what(e) {}
    CloudError(Conflict e) : what(std::move(e)) {}
    CloudError(NotFound e) : what(e) {}
    CloudError(Unauthorized e) : what(e) {}
    CloudError(Refused e) : what(std::move(e)) {}
    CloudError(BadAnswer e) : what(std::move(e)) {}

    // What the log and the cloud window show.
    std::string text() const;
    Class kind() const;
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(what);
    }
    bool operator==(const CloudError&) const = default;
};

template <class T>
using Answer = base::Result<T, CloudError>;
using Done = base::Status<CloudError>;

// A cloud save as it came down: its header and the packed save.
struct Fetched {
    wire::cloud::SaveMeta meta;
    std::string body;
};

// The "error" string of a JSON object body; empty otherwise.
std::string message(std::string_view body);
// A write's answer: "ok" true is success, false or absent is Offline.
Done confirmed(std::string_view body);
// Whether a save key may go into a path: [A-Za-z0-9_-]{1,128}.
bool safe_save_key(std::string_view key);

class Api {
public:
    // Every trailing "/" of the base is dropped.
    Api(std::shared_ptr<http::Net> net, std::string_view base, std::optional<std::string> key);

    const std::string& base() const { return base_; }
    bool has_key() const { return key_.has_value(); }

    // The one door to the transport.
    Answer<std::string> send(std::string_view method, std::string_view path, std::optional<std::string_view> body,
                             bool authorised) const;

    Answer<std::string> create_account(std::string_view key) const;
    Done delete_account() const;
    Answer<wire::cloud::LinkIssued> link_issue() const;
    Answer<std::string> link_redeem(std::string_view code) const;
    Answer<wire::cloud::SaveList> list_saves() const;
    Answer<Fetched> get_save(std::string_view key) const;
    Answer<wire::cloud::SavePut> put_save(const wire::cloud::SaveMeta& meta, std::string_view body) const;
    Done delete_save(std::string_view key) const;
    Answer<wire::cloud::SyncedSettings> get_settings() const;
    Answer<wire::cloud::SyncedSettings> put_settings(const wire::cloud::SyncedSettings& settings) const;
    Answer<wire::cloud::Marks> get_marks() const;
    Answer<wire::cloud::Marks> put_marks(const wire::cloud::Marks& marks) const;
    Answer<wire::cloud::HubList> get_hub() const;
    Answer<wire::cloud::HubList> put_hub(const wire::cloud::HubList& list) const;
    Done post_bench(const wire::cloud::BenchReport& report) const;

private:
    template <class Out>
    Answer<std::string> send_record(std::string_view method, std::string_view path, const Out& record,
                                    bool authorised) const;

    std::shared_ptr<http::Net> net_;
    std::string base_;
    std::optional<std::string> key_;
};

}  // namespace cloud::api
