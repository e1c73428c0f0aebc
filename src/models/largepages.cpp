/*
 * Shrinks the range inward to large-page boundaries, rounding the start up and the end down, so a
 * range without one whole page makes no request.
 */
#include "largepages.h"

#include <cstdint>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace jel {

void adviseLargePages(void *begin, std::size_t bytes) {
#ifdef __linux__
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + largePage - 1) / largePage * largePage;
    const std::uintptr_t end = (start + bytes) / largePage * largePage;
    if (end > first) madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace jel
