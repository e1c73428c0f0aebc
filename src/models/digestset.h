#pragma once

#include "stableid.h"

#include <QStringList>
#include <bitset>
#include <memory>
#include <vector>

namespace jel {

// A few thousand item ids (favourites, saved positions) to look for across a whole catalogue.
// Digests are uniformly spread, so their first two bytes tell almost every catalogue item
// apart from the ids at the cost of one bit test; only the rest are looked up.
class DigestSet {
public:
    DigestSet() = default;
    // Ids that are not 64 hex digits are left out.
    explicit DigestSet(const QStringList &ids);

    [[nodiscard]] bool contains(const Digest &digest) const;

private:
    [[nodiscard]] static std::size_t prefix(const Digest &digest) {
        return std::size_t(digest[0]) << 8 | digest[1];
    }

    std::vector<Digest> m_sorted;
    std::unique_ptr<std::bitset<65536>> m_prefixes = std::make_unique<std::bitset<65536>>();
};

} // namespace jel
