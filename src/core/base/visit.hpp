#pragma once

namespace base {

// One visitor from several lambdas, for std::visit over a variant.
template <class... F>
struct Visit : F... {
    using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

}  // namespace base
