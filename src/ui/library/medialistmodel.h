#pragma once

#include "inplacelistmodel.h"
#include "libraryindex.h"
#include "models/catalogue.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace jel {

class AppState;

// A list of catalogue items for a view, held as positions in the catalogue, with what each cell
// shows: the item's own fields and what the application state says of it (favourite, progress, the
// programme on now). Rows are read only for the cells on screen.
class MediaListModel : public InPlaceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library provides its lists.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        GroupRole,
        KindRole,
        LogoRole,
        RatingRole,
        FavoriteRole,
        // The card's second line: the programme on now, else the year and group, else none.
        SubtitleRole,
        // The channel row's second line: the programme on now, else the group.
        NowPlayingRole,
        ProgressRole,
        IdRole,
        // The channel's number in its lineup, 0 when it has none.
        NumberRole,
    };

    explicit MediaListModel(QObject *parent = nullptr);

    void setApp(AppState *app) { m_app = app; }
    // A new list: the views start over.
    void reset(MediaList catalogue, Rows rows);
    // A new list of the same catalogue in the same views, changed in place (a list of another
    // catalogue resets them).
    void replace(MediaList catalogue, Rows rows);
    // The same list whose marks, progress or programmes may have changed.
    void refresh();
    // The rows of the item `id`, whose mark has changed.
    void refreshFavorite(const QString &id);
    // The rows of live channels, whose programme on now may have changed.
    void refreshProgrammes();
    // The same list less some rows, as after a favourite leaves the favourites: the rows go
    // and the views keep their place. False, changing nothing, when `rows` is not the list
    // shown less some of its rows.
    bool narrow(const MediaList &catalogue, const Rows &rows);

    [[nodiscard]] const MediaItem &at(int row) const { return (*m_catalogue)[m_rows[size_t(row)]]; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QPointer<AppState> m_app;
    MediaList m_catalogue;
    Rows m_rows;
};

} // namespace jel
