#include "services/telemetry/native.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/diag/panic.hpp"
#include "core/diag/quiet.hpp"
#include "core/diag/signals.hpp"
#include "core/diag/thread.hpp"
#include "support/child.hpp"
#include "support/services/telemetry/fresh_panic.hpp"
#include "support/temp_dir.hpp"
#include "services/telemetry/crash.hpp"

namespace {

namespace native = telemetry::native;
using morvek_test::in_child;
using morvek_test::read_file;

std::string report(const native::Facts& f) {
    char buf[native::REPORT_CAPACITY];
    const std::size_t n = native::format_report(buf, sizeof buf, f);
    return std::string(buf, n);
}

TEST(TelemetryNative, TheReportListsFramesAgainstTheModuleBase) {
    const std::uintptr_t frames[] = {0x5000, 0x5123, 0x10};
    native::Facts f;
    f.frames = frames;
    f.frame_count = 3;
    f.screen = "world map";
    f.screen_len = 9;
    f.signal = "SIGSEGV";
    f.fault_address = 0xdead;
    f.module_base = 0x1000;
    f.at = 1700000000;
    EXPECT_EQ(report(f),
              "{\"at\":1700000000,\"screen\":\"world map\",\"panic_text\":\"native crash: SIGSEGV\\nfault address: "
              "0x000000000000dead\\nmodule base: 0x0000000000001000\\nframes:\\n0x0000000000005000 morvek+0x4000\\n"
              "0x0000000000005123 morvek+0x4123\\n0x0000000000000010\\npanic hook: entered 0\"}");
    f.module_base = 0;
    const char msg[] = "said \"no\"\\\n\x01";
    f.message = msg;
    f.message_len = sizeof msg - 1;
    f.hook_entries = 2;
    const std::string r = report(f);
    EXPECT_EQ(r.find("morvek+"), std::string::npos);
    EXPECT_NE(r.find("\\npanic hook: entered 2\\npanic message: said \\\"no\\\"\\\\\\n \"}"), std::string::npos) << r;
    char tiny[16];
    EXPECT_EQ(native::format_report(tiny, sizeof tiny, f), 0u) << "a report that does not fit is none";
}

// The report python3 reads back, as the next start's check would.
bool python_reads(const std::filesystem::path& file, const std::string& sig) {
    const std::string cmd =
        "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
        "assert list(d)==['at','screen','panic_text']; "
        "assert d['panic_text'].startswith('native crash: " +
        sig + "'), d\" " + file.string();
    return std::system(cmd.c_str()) == 0;
}

struct Crash {
    const char* name;
    const char* signal;
    void (*fault)();
};

[[gnu::noinline]] void segv() {
    volatile int* volatile p = nullptr;  // opaque: the compiler may not drop the fault
    *p = 1;
}
volatile bool DEEPER = true;
[[gnu::noinline]] int recurse(int n) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(n);
    return DEEPER ? recurse(n + 1) + pad[0] : pad[0];
}

// Faults in a destructor while a thrown exception unwinds the stack.
struct FaultsWhenDestroyed {
    ~FaultsWhenDestroyed() { segv(); }
};
[[gnu::noinline]] void fault_while_unwinding() {
    try {
        FaultsWhenDestroyed f;
        throw std::runtime_error("unwinding");
    } catch (const std::exception&) {
    }
}

TEST(TelemetryNative, EachCrashInAChildLeavesOneReadableReport) {
    const Crash crashes[] = {
        {"memory fault", "SIGSEGV", segv},
        {"bus error", "SIGBUS", [] { std::raise(SIGBUS); }},
        {"illegal instruction", "SIGILL", [] { std::raise(SIGILL); }},
        {"arithmetic trap", "SIGFPE", [] { std::raise(SIGFPE); }},
        {"abort", "SIGABRT", [] { std::abort(); }},
        {"stack overflow", "SIGSEGV", [] { (void)recurse(0); }},
        {"two threads at once", "SIGSEGV",
         [] {
             std::thread a(segv), b(segv);
             a.join();
             b.join();
         }},
        {"a thread of the program's own", "SIGSEGV", [] { diag::spawn("worker", segv).join(); }},
        {"a fault while an exception unwinds", "SIGSEGV", fault_while_unwinding},
    };
    for (const Crash& c : crashes) {
        morvek_test::TempDir dir("native");
        const auto file = dir / "crash-pending.json";
        const int code = in_child([&] {
            morvek_test::fresh_panic_state();
            native::arm(file.string());
            c.fault();
            return 0;
        });
        EXPECT_GE(code, 128) << c.name << ": ended by the signal";
        ASSERT_TRUE(std::filesystem::exists(file)) << c.name;
        EXPECT_TRUE(python_reads(file, c.signal)) << c.name << ": " << read_file(file);
        EXPECT_NE(read_file(file).find("frames:\\n0x"), std::string::npos) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "crash-pending.json.part")) << c.name;
    }
}

#if defined(__x86_64__)
// A fault with the stack and frame pointers wrecked: the handler's own walk
// of the stack then faults in turn.
[[gnu::noinline]] void fault_on_a_wrecked_stack() {
    asm volatile("mov $16, %%rsp\n\tmov $16, %%rbp\n\tmovl (%%rsp), %%eax" ::: "memory", "eax");
}

TEST(TelemetryNative, AFaultWhileTheHandlerWalksTheStackKeepsTheFirstReport) {
    morvek_test::TempDir dir("native");
    const auto file = dir / "crash-pending.json";
    const int code = in_child([&] {
        morvek_test::fresh_panic_state();
        native::arm(file.string());
        fault_on_a_wrecked_stack();
        return 0;
    });
    EXPECT_EQ(code, 128 + SIGSEGV);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(python_reads(file, "SIGSEGV")) << read_file(file);
    EXPECT_NE(read_file(file).find("\\nframes:\\npanic hook: entered 0\""), std::string::npos)
        << "the report written before the walk, without frames: " << read_file(file);
}
#endif

TEST(TelemetryNative, AnAbortAfterAPanicWritesNoNativeReport) {
    morvek_test::TempDir dir("native");
    const auto file = dir / "crash-pending.json";
    const int code = in_child([&] {
        morvek_test::fresh_panic_state();
        ::setenv("MORVEK_TELEMETRY", "off", 1);
        native::arm(file.string());
        telemetry::crash::note_panic("boom");  // telemetry is off here: only the flag
        std::abort();
        return 0;
    });
    EXPECT_EQ(code, 128 + SIGABRT);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TelemetryNative, ArmingWantsAUsablePathAndHappensOnce) {
    const int code = in_child([] {
        morvek_test::fresh_panic_state();
        struct sigaction before {};
        ::sigaction(SIGSEGV, nullptr, &before);
        native::arm(std::string(1024, 'a'));
        native::arm("");
        struct sigaction now {};
        ::sigaction(SIGSEGV, nullptr, &now);
        if (native::armed() || now.sa_handler != before.sa_handler) return 1;
        native::arm("/tmp/x");
        if (!native::armed()) return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// The foundations' fatal-signal line, armed before, still ends the process:
// after the report, for a fault run again and for a raised abort alike.
TEST(TelemetryNative, TheFatalSignalLineFollowsTheReport) {
    const Crash crashes[] = {{"memory fault", "SIGSEGV", segv}, {"abort", "SIGABRT", [] { std::abort(); }}};
    for (const Crash& c : crashes) {
        morvek_test::TempDir dir("native");
        const auto file = dir / "crash-pending.json";
        const auto log = dir / "run.log";
        const int code = in_child([&] {
            morvek_test::fresh_panic_state();
            diag::install_signal_handlers();
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            diag::set_signal_log(fd, true);
            native::arm(file.string());
            c.fault();
            return 0;
        });
        EXPECT_GE(code, 128) << c.name;
        EXPECT_TRUE(python_reads(file, c.signal)) << c.name << ": " << read_file(file);
        EXPECT_NE(read_file(log).find(std::string("] fatal signal ") + c.signal + ": the process ends\n"),
                  std::string::npos)
            << c.name << ": " << read_file(log);
    }
}

TEST(TelemetryNative, AnIgnoredFaultStillEndsTheProcess) {
    morvek_test::TempDir dir("native");
    const int code = in_child([&] {
        morvek_test::fresh_panic_state();
        std::signal(SIGSEGV, SIG_IGN);
        native::arm((dir / "crash-pending.json").string());
        segv();
        return 0;
    });
    EXPECT_EQ(code, 128 + SIGSEGV);
}

}  // namespace
