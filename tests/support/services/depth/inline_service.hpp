// A depth service without threads whose jobs the function answers by the
// next drain (an empty function refuses every job).
#pragma once

#include <utility>

#include "services/depth/work/work.hpp"

namespace morvek_test::depth_work {

inline ::depth::work::Service inline_service(::depth::work::Service::Worker worker) {
    ::depth::work::Service s;
    s.answer_inline = std::move(worker);
    return s;
}

}  // namespace morvek_test::depth_work
