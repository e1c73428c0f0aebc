#pragma once

#include "models/mediaitem.h"
#include "models/watchprogress.h"

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

namespace jel {

// The episodes of a series as rows: the name, the row's spoken label and the resume label of
// the position saved for the episode, as the saved positions were when last read. A label is
// made when its row is shown, so a series of any length opens at once.
class EpisodeList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The episodes page provides its list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, LabelRole, ResumeRole };

    using QAbstractListModel::QAbstractListModel;

    // "Resume · N min" for a saved position worth resuming, else "".
    [[nodiscard]] static QString resumeLabel(const std::optional<WatchProgress> &saved);

    [[nodiscard]] int count() const { return int(m_episodes.size()); }
    [[nodiscard]] const QList<MediaItem> &episodes() const { return m_episodes; }
    // Shows `episodes` with the resume labels of `progress`.
    void reset(QList<MediaItem> episodes, const QHash<QString, WatchProgress> &progress);
    // Reads the saved positions again; only the labels that changed are redrawn.
    void refresh(const QHash<QString, WatchProgress> &progress);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    [[nodiscard]] static QString labelIn(const MediaItem &episode,
                                         const QHash<QString, WatchProgress> &progress);

    QList<MediaItem> m_episodes;
    QHash<QString, WatchProgress> m_progress;
};

} // namespace jel
