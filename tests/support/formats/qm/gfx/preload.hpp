// The picture store's loader put in place, and the cache writer waited for.
#pragma once

#include <mutex>
#include <utility>

#include "formats/qm/gfx/preload.hpp"

namespace morvek_test {

// Loads through `loader` in place of the disk cache and the decoder; an
// empty function puts them back.
inline void set_preload_loader(qm::gfx::preload::Loader loader) {
    namespace pl = qm::gfx::preload;
    std::lock_guard l(pl::LOADER_MUTEX);
    pl::LOADER = std::move(loader);
}

// Waits until the cache writer has nothing queued or in hand.
inline void wait_cache_writer_idle() {
    namespace pl = qm::gfx::preload;
    std::unique_lock l(pl::WRITER_MUTEX);
    pl::WRITER_CHANGED.wait(l, [] { return pl::WRITER_PENDING == 0; });
}

}  // namespace morvek_test
