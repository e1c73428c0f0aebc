#pragma once

#include "xmltvparser.h"

#include <QHash>
#include <QList>
#include <QString>

namespace jel {

// The one guide made of all the guides a playlist lists, added as they arrive in any order.
// Each channel takes its programmes from the first guide in the playlist's order that has it,
// so guides that overlap never mix their schedules. Display names find a channel when exactly
// one guide channel has the name.
class GuideMerge {
public:
    // Adds the guide at `index` of the playlist's list.
    void add(const XmltvGuide &guide, qsizetype index);
    void clear();

    [[nodiscard]] const QHash<QString, QList<Programme>> &programmes() const { return m_guide; }
    // The guide channel that alone has `name` (without case and surrounding blanks), or "".
    [[nodiscard]] QString channelNamed(const QString &name) const;
    [[nodiscard]] qsizetype programmeCount() const;

private:
    QHash<QString, QList<Programme>> m_guide;
    QHash<QString, qsizetype> m_sources;
    // The channel each display name names, by the name without case; "" when several share it.
    QHash<QString, QString> m_names;
};

} // namespace jel
