/*
 * Keeps the ids as a sorted digest list plus one bit per two-byte prefix, so a lookup tests a bit
 * first and binary-searches only when it is set.
 */
#include "digestset.h"

#include <algorithm>

namespace jel {

DigestSet::DigestSet(const QStringList &ids) {
    m_sorted.reserve(std::size_t(ids.size()));
    for (const QString &id : ids)
        if (const auto digest = digestFromHex(id)) {
            m_sorted.push_back(*digest);
            m_prefixes->set(prefix(*digest));
        }
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool DigestSet::contains(const Digest &digest) const {
    return m_prefixes->test(prefix(digest)) &&
           std::binary_search(m_sorted.cbegin(), m_sorted.cend(), digest);
}

} // namespace jel
