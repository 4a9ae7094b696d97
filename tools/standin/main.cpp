// morvek-standin --root DIR [--cert FILE --key FILE] [--port N] [--fixed SECONDS]:
// serves the stand-in services on 127.0.0.1 until stopped, printing each
// request. Without a certificate it makes its own authority for the
// project's hosts in DIR and writes DIR/standin.json for MORVEK_DEV_SERVICES.
// --fixed stands its clock at SECONDS since 1970 and makes its keys, codes
// and ids repeatable, so a scripted run's pictures repeat.
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "authority.hpp"
#include "services/mirror/identity.hpp"
#include "standin.hpp"

namespace {
volatile std::sig_atomic_t STOP = 0;
}

int main(int argc, char** argv) {
    standin::Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--root") o.root = argv[i + 1];
        else if (a == "--cert") o.cert = argv[i + 1];
        else if (a == "--key") o.key = argv[i + 1];
        else if (a == "--port") o.port = std::atoi(argv[i + 1]);
        else if (a == "--fixed") {
            const std::int64_t at = std::atoll(argv[i + 1]);
            o.now = [at] { return at; };
            o.repeatable = true;
        } else {
            std::fprintf(stderr, "morvek-standin: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (o.root.empty() || o.cert.empty() != o.key.empty()) {
        std::fprintf(stderr,
                     "usage: morvek-standin --root DIR [--cert FILE --key FILE] [--port N] [--fixed SECONDS]\n");
        return 2;
    }
    std::filesystem::create_directories(o.root);
    std::filesystem::path ca;
    if (o.cert.empty()) {
        const auto& id = mirror::build_identity();
        auto a = standin::make_authority(o.root, {id.own_host, id.site_host, id.api_host, id.pages_host(),
                                                  id.asset_host, id.object_host, "localhost"});
        o.cert = a.cert;
        o.key = a.key;
        ca = a.ca;
    }
    std::signal(SIGINT, [](int) { STOP = 1; });
    std::signal(SIGTERM, [](int) { STOP = 1; });
    standin::Standin s(o);
    if (!ca.empty()) standin::write_services_file(o.root, s.port(), ca);
    std::printf("standin: serving on 127.0.0.1:%d\n", s.port());
    std::fflush(stdout);
    std::size_t shown = 0;
    auto show = [&] {
        auto lines = s.requests();
        for (; shown < lines.size(); ++shown) std::printf("%s\n", lines[shown].c_str());
        std::fflush(stdout);
    };
    while (!STOP) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        show();
    }
    show();
    return 0;
}
