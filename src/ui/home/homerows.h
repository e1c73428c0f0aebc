#pragma once

#include "medialistmodel.h"
#include "models/catalogue.h"
#include "models/watchprogress.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace jel {

class AppState;
class LibraryBrowser;

// One row of the home page: a title, at most six items and the section its "View all" opens.
class HomeRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home page provides its rows.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int section READ section CONSTANT)
    Q_PROPERTY(jel::MediaListModel *items READ items CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool allPosters READ allPosters NOTIFY changed)

public:
    static constexpr int maxItems = 6;

    HomeRow(QString title, int section, LibraryBrowser *library, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] int section() const { return m_section; }
    [[nodiscard]] MediaListModel *items() { return &m_items; }
    [[nodiscard]] int count() const { return m_items.count(); }
    // No live channel among the items: every card is a poster.
    [[nodiscard]] bool allPosters() const { return m_allPosters; }

    // Shows the first six of `items`; the views start over only when they differ from the
    // ones shown.
    void show(const QList<MediaItem> &items, AppState *app);
    // The same items, whose marks, progress or programmes may have changed.
    void refresh() { m_items.refresh(); }
    void refreshProgrammes() { m_items.refreshProgrammes(); }

    // Opens or marks the item of a card, as the library does.
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void favorite(int index);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    int m_section;
    QPointer<LibraryBrowser> m_library;
    MediaListModel m_items;
    QList<Digest> m_shown;
    bool m_allPosters = true;
};

// The rows of the home page, worked out from the application state while the page is shown.
// Each part is worked out again only when what it comes from changed: the kinds' rows with
// the catalogue, "Your favorites" with the favourites, "Continue watching" with the saved
// positions. A notification that changed none of these (the minute ticker) only refreshes
// what the cards show.
class HomeRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen provides its rows.")
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QList<QObject *> rows READ rows CONSTANT)

public:
    enum Row { continuing, favorites, live, movies, series, rowCount };

    explicit HomeRows(LibraryBrowser *library, QObject *parent = nullptr);

    void setApp(AppState *app);
    // Rows are worked out only while the page is shown.
    void setShown(bool shown);

    // The catalogue has no items: the page offers to connect a playlist instead.
    [[nodiscard]] bool empty() const;
    [[nodiscard]] QList<QObject *> rows() const;
    [[nodiscard]] HomeRow *row(Row row) const { return m_rows[row]; }

    void update();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppState> m_app;
    bool m_shown = true;
    std::array<HomeRow *, rowCount> m_rows{};
    // What the rows were worked out from; an old catalogue is not kept alive for this.
    std::weak_ptr<const QList<MediaItem>> m_items;
    QStringList m_favorites;
    QHash<QString, WatchProgress> m_progress;
};

} // namespace jel
