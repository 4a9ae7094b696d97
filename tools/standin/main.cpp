// morvek-standin --root DIR --cert FILE --key FILE [--port N]: serves the
// stand-in services on 127.0.0.1 until stopped, printing each request.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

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
        else {
            std::fprintf(stderr, "morvek-standin: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (o.root.empty() || o.cert.empty() || o.key.empty()) {
        std::fprintf(stderr, "usage: morvek-standin --root DIR --cert FILE --key FILE [--port N]\n");
        return 2;
    }
    std::signal(SIGINT, [](int) { STOP = 1; });
    std::signal(SIGTERM, [](int) { STOP = 1; });
    standin::Standin s(o);
    std::printf("standin: serving on 127.0.0.1:%d\n", s.port());
    std::fflush(stdout);
    std::size_t shown = 0;
    while (!STOP) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto lines = s.requests();
        for (; shown < lines.size(); ++shown) std::printf("%s\n", lines[shown].c_str());
        std::fflush(stdout);
    }
    return 0;
}
