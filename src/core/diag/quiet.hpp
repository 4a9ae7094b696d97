// diag::quiet runs a call where a panic is expected and survivable: the
// panic is reported as one short "caught panic" line and comes back as the
// failure value instead of unwinding further.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "core/base/result.hpp"
#include "core/diag/panic.hpp"
#include "core/local/local.hpp"

namespace diag {

// How deep the calling thread is inside diag::quiet calls.
extern constinit local::Local<int> QUIET;

template <class F>
auto quiet(F&& f, diag::SourceLocation where = diag::SourceLocation::current()) {
    using R = std::invoke_result_t<F&&>;
    using T = std::conditional_t<std::is_void_v<R>, base::Unit, R>;
    using Out = base::Result<T, Panic>;
    struct Depth {
        Depth() { ++QUIET.slot(); }
        ~Depth() {
            QUIET.try_with([](int& d) { --d; });
        }
    } depth;
    try {
        if constexpr (std::is_void_v<R>) {
            std::forward<F>(f)();
            return Out(base::Unit{});
        } else {
            return Out(std::forward<F>(f)());
        }
    } catch (const Panic& p) {
        return Out(base::err(p));
    } catch (const std::exception& e) {
        // Any other escaping exception counts as a panic of the call.
        report_panic(e.what(), where);
        return Out(base::err(Panic(e.what())));
    } catch (...) {
        report_panic("(no message)", where);
        return Out(base::err(Panic("(no message)")));
    }
}

}  // namespace diag
