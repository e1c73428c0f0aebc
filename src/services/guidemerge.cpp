/*
 * Merges several guides into one, giving each channel the programmes of a single guide. add()
 * settles who owns a channel by comparing the guide's index with the one in m_sources, then sorts
 * the channels it took and measures the time span again. The lookups rely on that: programmesOf()
 * finds an item's list by guide id or by name, and coverage() counts channels through it.
 */
#include "guidemerge.h"

#include "providermessages.h"

#include <QSet>
#include <algorithm>

namespace jel {

void GuideMerge::add(const XmltvGuide &guide, qsizetype index) {
    QSet<QString> taken;
    for (const Programme &programme : guide.programmes) {
        const auto source = m_sources.constFind(programme.channel);
        // A guide earlier in the list already has this channel, so its programmes stay and this
        // one is skipped.
        if (source != m_sources.cend() && *source < index) continue;
        // The replaced programmes leave the count before the limit is tested, so a takeover
        // doesn't count a channel twice.
        if (source != m_sources.cend() && *source > index && !taken.contains(programme.channel))
            m_count -= m_guide.take(programme.channel).size(); // a later guide had it first
        if (m_count >= m_limit) throw tooManyProgrammes(m_limit);
        m_sources.insert(programme.channel, index);
        taken.insert(programme.channel);
        m_guide[programme.channel].append(programme);
        ++m_count;
    }
    for (const QString &channel : std::as_const(taken)) {
        QList<Programme> &list = m_guide[channel];
        // Only the channels this guide took can be out of order. The stable sort keeps programmes
        // with equal starts in the guide's order.
        std::stable_sort(list.begin(), list.end(),
                         [](const Programme &a, const Programme &b) { return a.start < b.start; });
    }
    // A channel a later guide gave up may have held the ends: measure them again.
    m_firstStart = m_lastStop = 0;
    for (const QList<Programme> &list : std::as_const(m_guide)) {
        if (list.isEmpty()) continue;
        // Here 0 means that no start has been found yet; without the test it would win every
        // comparison.
        m_firstStart =
            m_firstStart ? std::min(m_firstStart, list.front().start) : list.front().start;
        m_lastStop = std::max(m_lastStop, list.back().stop);
    }
    for (const XmltvChannelName &name : guide.names) {
        const QString key = name.name.trimmed().toCaseFolded();
        if (key.isEmpty()) continue;
        // Once blank, a name stays blank until clear(), whichever channel claims it next.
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
    m_count = 0;
    m_firstStart = m_lastStop = 0;
}

QString GuideMerge::channelNamed(const QString &name) const {
    const QString key = name.trimmed().toCaseFolded();
    return key.isEmpty() ? QString() : m_names.value(key);
}

const QList<Programme> *GuideMerge::programmesOf(const MediaItem &item) const {
    auto found = m_guide.constFind(item.epgId());
    // The first name that leads to a channel decides, even if that channel has no programmes; the
    // second is tried only when the first leads nowhere.
    if (found == m_guide.cend() || found->isEmpty()) {
        for (const QString &name : {item.guideName(), item.name()}) {
            const QString channel = channelNamed(name);
            if (channel.isEmpty()) continue;
            found = m_guide.constFind(channel);
            break;
        }
    }
    return found == m_guide.cend() || found->isEmpty() ? nullptr : &*found;
}

GuideMerge::Coverage GuideMerge::coverage(const QList<MediaItem> &items, qint64 now) const {
    Coverage coverage;
    for (const MediaItem &item : items) {
        if (item.kind() != ContentKind::live) continue;
        ++coverage.channels;
        const QList<Programme> *programmes = programmesOf(item);
        if (!programmes) continue;
        qint64 last = 0;
        // The list is ordered by start, and a long programme can end after one that starts later,
        // so every stop is compared.
        for (const Programme &programme : *programmes)
            last = std::max(last, programme.stop);
        // A channel whose last programme ends exactly at `now` is not covered.
        if (last > now) ++coverage.covered;
        coverage.lastStop = std::max(coverage.lastStop, last);
    }
    return coverage;
}

} // namespace jel
