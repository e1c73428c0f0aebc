#pragma once

#include "models/mediaitem.h"
#include "models/watchprogress.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace jel {

// What a catalogue tells about ids stored before the ids of M3U entries were keyed.
struct LegacyIdMatches {
    // Legacy ids of M3U entries, and the ids of the same entries now.
    QHash<QString, QString> renamed;
    // Legacy ids that are still an entry's id (provider accounts' entries keep theirs).
    QSet<QString> unchanged;

    [[nodiscard]] bool isEmpty() const { return renamed.isEmpty() && unchanged.isEmpty(); }
};

// Finds the `legacy` ids among the entries: as their ids and, when `m3u`, as the SHA-256 of
// their stream lines, the ids they had before keying. A pass over the whole catalogue: for a
// worker.
[[nodiscard]] LegacyIdMatches matchLegacyIds(const QList<MediaItem> &items,
                                             const QStringList &legacy, bool m3u);

// Gives the favourites and the positions the new ids of `renamed`, each at the place of the
// old one. Where the new id is there already (saved since), the old entry goes. Returns
// whether the list, or the positions, changed.
bool renameIds(QStringList &ids, const QHash<QString, QString> &renamed);
bool renameIds(QStringList &order, QHash<QString, WatchProgress> &progress,
               const QHash<QString, QString> &renamed);

// Ids worth remembering as legacy: only ids in the form of an entry's can ever match one.
[[nodiscard]] QStringList entryIds(const QStringList &ids);

} // namespace jel
