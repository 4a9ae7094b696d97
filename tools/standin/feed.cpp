#include "feed.hpp"

#include <httplib.h>

#include <string>
#include <vector>

#include "core/digest/sha256.hpp"
#include "services/mirror/identity.hpp"
#include "core/record/record.hpp"

namespace standin {

namespace {

struct Asset {
    std::string name;
    std::string browser_download_url;
};
const auto& describe(record::Of<Asset>) {
    using record::field;
    static const auto d = record::fields<Asset>("Asset", field("name", &Asset::name),
                                                field("browser_download_url", &Asset::browser_download_url));
    return d;
}

struct Release {
    std::string tag_name;
    std::string html_url;
    bool draft = false;
    bool prerelease = false;
    std::string body;
    std::vector<Asset> assets;
};
const auto& describe(record::Of<Release>) {
    using record::field;
    static const auto d =
        record::fields<Release>("Release", field("tag_name", &Release::tag_name), field("html_url", &Release::html_url),
                                field("draft", &Release::draft), field("prerelease", &Release::prerelease),
                                field("body", &Release::body), field("assets", &Release::assets));
    return d;
}

}  // namespace

std::string feed_body() {
    const auto& id = mirror::build_identity();
    const std::string v(FEED_VERSION), tag = "v" + v;
    const std::string site = "https://" + id.site_host + "/" + id.account + "/morvek/releases";
    const std::string files = "https://" + id.asset_host + "/" + id.account + "/morvek/" + tag + "/";
    Release r{tag,
              site + "/tag/" + tag,
              false,
              false,
              "### Added\n- The title says when a new version is out, and its window shows what changed.\n"
              "### Fixed\n- A unit that falls in battle keeps its items.\n",
              {{"morvek-" + v + "-linux", files + "morvek-" + v + "-linux"}, {"SHA256SUMS", files + "SHA256SUMS"}}};
    return record::to_text(std::vector<Release>{std::move(r)});
}

void feed_routes(httplib::Server& server) {
    const auto& id = mirror::build_identity();
    const auto answer = [](const httplib::Request& req, httplib::Response& res) {
        const std::string body = feed_body();
        const std::string etag = "\"" + digest::sha256(body).substr(0, 32) + "\"";
        res.set_header("ETag", etag);
        if (req.get_header_value("If-None-Match") == etag) {
            res.status = 304;
            return;
        }
        res.set_content(body, "application/json");
    };
    server.Get("/hub/pages/morvek-community/releases.json", answer);
    server.Get("/repos/" + id.account + "/morvek/releases", answer);
}

}  // namespace standin
