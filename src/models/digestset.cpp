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
    return indexOf(digest) >= 0;
}

qsizetype DigestSet::indexOf(const Digest &digest) const {
    if (!m_prefixes->test(prefix(digest))) return -1;
    const auto found = std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), digest);
    return found != m_sorted.cend() && *found == digest ? found - m_sorted.cbegin() : -1;
}

} // namespace jel
