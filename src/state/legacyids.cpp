/*
 * Carries stored ids over to the ids a catalogue uses now. matchLegacyIds scans the entries and
 * maps old ids to new ones, and both renameIds overloads apply such a map to a stored list, the
 * second moving the positions too. entryIds thins a list to distinct, well-formed ids.
 */
#include "legacyids.h"

#include "models/digestset.h"

namespace jel {

LegacyIdMatches matchLegacyIds(const QList<MediaItem> &items, const QStringList &legacy, bool m3u) {
    LegacyIdMatches matches;
    const DigestSet wanted(legacy);
    Sha256 sha;
    for (const MediaItem &item : items) {
        if (wanted.contains(item.digest())) matches.unchanged.insert(item.id());
        if (!m3u) continue;
        const Digest plain = sha.digest(item.urlUtf8());
        // An entry whose id is still the plain hash is left to the check above and is no rename.
        if (plain != item.digest() && wanted.contains(plain))
            matches.renamed.insert(toHex(plain), item.id());
    }
    return matches;
}

bool renameIds(QStringList &ids, const QHash<QString, QString> &renamed) {
    bool changed = false;
    const QSet<QString> present(ids.cbegin(), ids.cend());
    // Walking backwards keeps removeAt from shifting ids not yet visited: with A renamed to B, [A,
    // B] becomes [B].
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        const auto to = renamed.constFind(ids.at(i));
        if (to == renamed.cend()) continue;
        if (present.contains(*to))
            ids.removeAt(i);
        else
            ids[i] = *to;
        changed = true;
    }
    return changed;
}

bool renameIds(QStringList &order, QHash<QString, WatchProgress> &progress,
               const QHash<QString, QString> &renamed) {
    // The positions are still keyed by the old ids, which the call below overwrites in the list.
    const QStringList before = order;
    if (!renameIds(order, renamed)) return false;
    for (const QString &id : before) {
        const auto to = renamed.constFind(id);
        if (to == renamed.cend()) continue;
        const WatchProgress entry = progress.take(id);
        if (!progress.contains(*to)) progress.insert(*to, entry);
    }
    return true;
}

QStringList entryIds(const QStringList &ids) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString &id : ids)
        if (digestFromHex(id) && !seen.contains(id)) {
            seen.insert(id);
            kept.append(id);
        }
    return kept;
}

} // namespace jel
