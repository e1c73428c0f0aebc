#pragma once

#include <QtGlobal>
#include <memory>

namespace jel {

// Hands out space for the texts of many records from large shared blocks, so that a catalogue
// of a million entries costs a few hundred allocations instead of a million. Each piece keeps
// its block alive (shared ownership), so records stay valid after the arena is gone.
class TextArena {
public:
    // `size` bytes to fill in right away; the block stays alive while the pointer does.
    [[nodiscard]] std::shared_ptr<char> allocate(qsizetype size);
    // Space of its own, for a record made alone.
    [[nodiscard]] static std::shared_ptr<char> single(qsizetype size);

private:
    std::shared_ptr<char> m_block;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};

} // namespace jel
