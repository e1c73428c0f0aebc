#include "textarena.h"

#include "largepages.h"

#include <algorithm>
#include <cstdlib>

namespace jel {

namespace {

// Blocks start small, so a short list costs little, and double up to the largest size.
constexpr qsizetype firstBlockSize = qsizetype(64) << 10;
constexpr qsizetype blockSize = qsizetype(4) << 20;

std::shared_ptr<char> newBlock(qsizetype size) {
    if (size_t(size) % largePage == 0) {
        // Full-size blocks on large pages: a fresh block is then a couple of page faults
        // instead of a thousand, a large share of what filling a new catalogue costs.
        if (void *memory = std::aligned_alloc(largePage, size_t(size))) {
            adviseLargePages(memory, size_t(size));
            return std::shared_ptr<char>(static_cast<char *>(memory), std::free);
        }
    }
    const std::shared_ptr<char[]> block = std::make_shared_for_overwrite<char[]>(size_t(size));
    return std::shared_ptr<char>(block, block.get());
}

} // namespace

std::shared_ptr<char> TextArena::single(qsizetype size) {
    return newBlock(std::max<qsizetype>(size, 1));
}

std::shared_ptr<char> TextArena::allocate(qsizetype size) {
    if (size > blockSize / 8) // large texts get a block of their own
        return newBlock(size);
    if (!m_block || m_capacity - m_used < size) {
        m_capacity = std::max(size, m_block ? std::min(m_capacity * 2, blockSize) : firstBlockSize);
        m_block = newBlock(m_capacity);
        m_used = 0;
    }
    std::shared_ptr<char> piece(m_block, m_block.get() + m_used);
    m_used += size;
    return piece;
}

} // namespace jel
