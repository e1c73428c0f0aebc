#include "guidemerge.h"

#include <QSet>
#include <algorithm>

namespace jel {

void GuideMerge::add(const XmltvGuide &guide, qsizetype index) {
    QSet<QString> taken;
    for (const Programme &programme : guide.programmes) {
        const auto source = m_sources.constFind(programme.channel);
        if (source != m_sources.cend() && *source < index) continue;
        if (source != m_sources.cend() && *source > index && !taken.contains(programme.channel))
            m_guide.remove(programme.channel); // a later guide had it first
        m_sources.insert(programme.channel, index);
        taken.insert(programme.channel);
        m_guide[programme.channel].append(programme);
    }
    for (const QString &channel : std::as_const(taken)) {
        QList<Programme> &list = m_guide[channel];
        std::stable_sort(list.begin(), list.end(),
                         [](const Programme &a, const Programme &b) { return a.start < b.start; });
    }
    for (const XmltvChannelName &name : guide.names) {
        const QString key = name.name.trimmed().toCaseFolded();
        if (key.isEmpty()) continue;
        const auto known = m_names.constFind(key);
        // A name two channels share fits neither.
        m_names.insert(key, known == m_names.cend() || *known == name.channel ? name.channel
                                                                              : QString());
    }
}

void GuideMerge::clear() {
    m_guide.clear();
    m_sources.clear();
    m_names.clear();
}

QString GuideMerge::channelNamed(const QString &name) const {
    const QString key = name.trimmed().toCaseFolded();
    return key.isEmpty() ? QString() : m_names.value(key);
}

qsizetype GuideMerge::programmeCount() const {
    qsizetype count = 0;
    for (const QList<Programme> &list : m_guide)
        count += list.size();
    return count;
}

} // namespace jel
