#pragma once

#include "models/mediaitem.h"

#include <QList>
#include <cstring>
#include <vector>

namespace jel {

// The stream lines seen so far: open addressing over item indices. Each slot also keeps a few
// bytes of the digest, so probing rarely has to visit the items themselves.
class SeenIds {
public:
    SeenIds(const QList<MediaItem> &items, qsizetype expected)
        : m_items(items) {
        size_t size = 64;
        while (size * 7 < size_t(expected) * 10)
            size *= 2;
        m_slots.assign(size, Slot{});
    }

    // Starts loading the slot of `digest` into the cache, ahead of insert().
    void prefetch(const Digest &digest) const { __builtin_prefetch(&m_slots[slotOf(digest)]); }

    // Returns false when an item with this digest is already there; else remembers `index`.
    bool insert(const Digest &digest, quint32 index) {
        if ((m_count + 1) * 10 > m_slots.size() * 7) grow();
        const quint32 tag = tagOf(digest);
        for (size_t s = slotOf(digest);; s = (s + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[s];
            if (slot.index == empty) {
                slot = {tag, index};
                ++m_count;
                return true;
            }
            if (slot.tag == tag && m_items[slot.index].digest() == digest) return false;
        }
    }

private:
    static constexpr quint32 empty = ~0u;
    struct Slot {
        quint32 tag = 0;
        quint32 index = empty;
    };

    // Digests are uniform: their first bytes make the slot, the next ones the tag.
    static quint64 head(const Digest &d) {
        quint64 h = 0;
        memcpy(&h, d.data(), sizeof h);
        return h;
    }
    static quint32 tagOf(const Digest &d) {
        quint32 t = 0;
        memcpy(&t, d.data() + 8, sizeof t);
        return t;
    }
    size_t slotOf(const Digest &d) const { return size_t(head(d)) & (m_slots.size() - 1); }

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.index == empty) continue;
            size_t s = slotOf(m_items[slot.index].digest());
            while (m_slots[s].index != empty)
                s = (s + 1) & (m_slots.size() - 1);
            m_slots[s] = slot;
        }
    }

    const QList<MediaItem> &m_items;
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

} // namespace jel
