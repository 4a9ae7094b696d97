// The test configurations' socket guard: a transfer may connect only to an
// address in 127.0.0.0/8, whatever the host map or a redirect says.
#pragma once

#include <curl/curl.h>

namespace update::net {

// CURLOPT_OPENSOCKETFUNCTION: a socket for a loopback IPv4 address, else none.
curl_socket_t open_loopback(void*, curlsocktype, curl_sockaddr* address);

}  // namespace update::net
