// The release feed the update check reads, at both of its addresses: one
// stable release with this build's file and its checksum list, so that a
// developer run against the stand-in is offered an update.
#pragma once

#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace standin {

// Newer than any build, so the offer always shows.
inline constexpr std::string_view FEED_VERSION = "9.0.0";

// The feed's body, as the code host gives it.
std::string feed_body();
void feed_routes(httplib::Server& server);

}  // namespace standin
