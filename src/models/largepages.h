#pragma once

#include <cstddef>

namespace jel {

// The size of the memory pages large lists and text blocks ask for.
inline constexpr std::size_t largePage = std::size_t(2) << 20;

// Asks the system to back the whole large pages within [begin, begin + bytes) with large
// pages, before they are first written: a fresh catalogue then costs a fault per 2 MB instead
// of one per 4 kB. Does nothing where the system has no such request.
void adviseLargePages(void *begin, std::size_t bytes);

} // namespace jel
