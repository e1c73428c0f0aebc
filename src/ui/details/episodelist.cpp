#include "episodelist.h"

namespace jel {

QString EpisodeList::resumeLabel(const std::optional<WatchProgress> &saved) {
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
    m_resume.clear();
    for (const MediaItem &episode : std::as_const(m_episodes))
        m_resume.append(labelIn(episode, progress));
    endResetModel();
    Q_EMIT countChanged();
}

void EpisodeList::refresh(const QHash<QString, WatchProgress> &progress) {
    for (int row = 0; row < count(); ++row) {
        QString label = labelIn(m_episodes.at(row), progress);
        if (label == m_resume.at(row)) continue;
        m_resume[row] = std::move(label);
        Q_EMIT dataChanged(index(row), index(row), {ResumeRole});
    }
}

int EpisodeList::rowCount(const QModelIndex &parent) const {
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
        return m_resume.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeList::roleNames() const {
    return {{NameRole, "name"}, {LabelRole, "label"}, {ResumeRole, "resume"}};
}

} // namespace jel
