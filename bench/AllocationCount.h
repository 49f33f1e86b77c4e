#pragma once

#include <cstddef>

// Counts every call of operator new and new[] (the nothrow forms included) in this process. The
// benchmark program replaces those operators and exports them, so that a library it loads
// allocates through them too.
namespace bench {

std::size_t allocations() noexcept;

}  // namespace bench
