/*
 * A list model of episodes with a resume label worked out on demand from the saved positions. A
 * reset replaces the episodes and positions together, while a refresh swaps only the positions and
 * announces the rows whose label differs, so a view keeps its items and scroll position.
 */
#include "episodelist.h"

#include "models/digestset.h"

namespace jel {

QString EpisodeList::resumeLabel(const std::optional<WatchProgress> &saved) {
    // No saved position and one that cannot be resumed both give an empty label, so going from one
    // to the other is no change.
    if (!saved || !saved->resumable()) return {};
    return QStringLiteral("Resume · %1 min").arg(saved->seconds / 60);
}

QString EpisodeList::labelIn(const MediaItem &episode,
                             const QHash<QString, WatchProgress> &progress) {
    const auto found = progress.constFind(episode.id());
    return resumeLabel(found == progress.constEnd() ? std::nullopt
                                                    : std::optional<WatchProgress>(*found));
}

void EpisodeList::reset(QList<MediaItem> episodes, const QHash<QString, WatchProgress> &progress) {
    beginResetModel();
    m_episodes = std::move(episodes);
    m_progress = progress;
    endResetModel();
    Q_EMIT countChanged();
}

void EpisodeList::refresh(const QHash<QString, WatchProgress> &progress) {
    // The positions whose label changed, few of many; their rows are found by digest.
    QStringList changed;
    const auto compare = [&](const QHash<QString, WatchProgress> &a,
                             const QHash<QString, WatchProgress> &b) {
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            const auto other = b.constFind(it.key());
            if (resumeLabel(*it) != resumeLabel(other == b.cend()
                                                    ? std::nullopt
                                                    : std::optional<WatchProgress>(*other)))
                changed.append(it.key());
        }
    };
    // Both directions are needed: the first pass finds positions that are new, the second those
    // that have gone. A changed one present in both is listed twice, which does no harm as rows
    // are only tested for membership.
    compare(progress, m_progress);
    compare(m_progress, progress);
    // Must come before the signals, because data() builds the label from `m_progress` when a view
    // reads the row again. It is also stored when no label changed.
    m_progress = progress;
    if (changed.isEmpty()) return;
    const DigestSet rows(changed);
    for (int row = 0; row < count(); ++row) {
        if (rows.contains(m_episodes.at(row).digest()))
            Q_EMIT dataChanged(index(row), index(row), {ResumeRole});
    }
}

int EpisodeList::rowCount(const QModelIndex &parent) const {
    // The list is flat, so an entry has no children.
    return parent.isValid() ? 0 : count();
}

QVariant EpisodeList::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediaItem &episode = m_episodes.at(index.row());
    switch (role) {
    case NameRole:
        return episode.name();
    case LabelRole:
        return QStringLiteral("Play ") + episode.name();
    case ResumeRole:
        return labelIn(episode, m_progress);
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeList::roleNames() const {
    return {{NameRole, "name"}, {LabelRole, "label"}, {ResumeRole, "resume"}};
}

} // namespace jel
