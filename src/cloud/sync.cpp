// Stand-in for cloud::sync: the cloud's saves are listed and nothing is uploaded, merged or stored, until the save sync comes.
#include "cloud/sync.hpp"

namespace cloud::sync {

namespace {

api::Answer<Report> listed(const api::Api& api) {
    auto list = api.list_saves();
    if (!list) return base::err(std::move(list).error());
    Report r;
    r.used_bytes = list->used_bytes;
    return r;
}

}  // namespace

api::Answer<Report> push(const api::Api& api, Local&) { return listed(api); }
api::Answer<Report> pull(const api::Api& api, Local&) { return listed(api); }
api::Answer<Report> refresh(const api::Api& api, Local&) { return listed(api); }

api::Answer<std::string> download(const api::Api& api, Local& local, const std::string& key) {
    auto got = api.get_save(key);
    if (!got) return base::err(std::move(got).error());
    LocalSave save;
    save.name = got->meta.name;
    auto stored = local.store(save, got->body);
    if (!stored) return base::err(api::CloudError(api::Refused{stored.error()}));
    return std::move(stored).value();
}

}  // namespace cloud::sync
