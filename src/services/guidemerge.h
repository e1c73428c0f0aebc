#pragma once

#include "models/mediaitem.h"
#include "xmltvparser.h"

#include <QHash>
#include <QList>
#include <QString>

namespace jel {

// The one guide made of all the guides a playlist lists, added as they arrive in any order.
// Each channel takes its programmes from the first guide in the playlist's order that has it,
// so guides that overlap never mix their schedules. Display names find a channel when exactly
// one guide channel has the name. A guide can be large: the player merges on a worker, into a
// copy of the guide it shows, which copies cheaply.
class GuideMerge {
public:
    // Programmes the merged guide holds at most, over all its guides.
    static constexpr qsizetype maxProgrammes = 5'000'000;

    explicit GuideMerge(qsizetype programmeLimit = maxProgrammes)
        : m_limit(programmeLimit) {}

    // Adds the guide at `index` of the playlist's list. Throws ProviderException, leaving this
    // guide partly merged, when the programmes would pass the limit: merge into a copy.
    void add(const XmltvGuide &guide, qsizetype index);
    void clear();

    [[nodiscard]] const QHash<QString, QList<Programme>> &programmes() const { return m_guide; }
    // The guide channel that alone has `name` (without case and surrounding blanks), or "".
    [[nodiscard]] QString channelNamed(const QString &name) const;
    [[nodiscard]] qsizetype programmeCount() const { return m_count; }
    // When the earliest programme starts and the last one ends (UTC seconds); 0 and 0 when
    // there are none.
    [[nodiscard]] qint64 firstStart() const { return m_firstStart; }
    [[nodiscard]] qint64 lastStop() const { return m_lastStop; }

    // The programmes of the item's guide channel, or nullptr when the guide has none. A channel
    // whose guide id finds no programmes is found by the guide's display names: its guide name
    // (tvg-name), then its name, when exactly one guide channel has it.
    [[nodiscard]] const QList<Programme> *programmesOf(const MediaItem &item) const;

    // How many of the live channels of `items` have programmes here that have not ended by
    // `now` (UTC seconds), and when the last of their programmes ends (0 when they have none).
    struct Coverage {
        qsizetype covered = 0;
        qsizetype channels = 0;
        qint64 lastStop = 0;
    };
    [[nodiscard]] Coverage coverage(const QList<MediaItem> &items, qint64 now) const;

private:
    QHash<QString, QList<Programme>> m_guide;
    QHash<QString, qsizetype> m_sources;
    // The channel each display name names, by the name without case; "" when several share it.
    QHash<QString, QString> m_names;
    qsizetype m_count = 0;
    qint64 m_firstStart = 0;
    qint64 m_lastStop = 0;
    qsizetype m_limit;
};

} // namespace jel
