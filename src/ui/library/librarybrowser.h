#pragma once

#include "browseoptions.h"
#include "categorymodel.h"
#include "libraryindex.h"
#include "medialistmodel.h"
#include "pagehost.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <map>

namespace jel {

class AppState;

// The library pages' state and rules: each section's browsing options, the visible list of
// the section shown and its categories as models, the page's arrangement by size, and the
// actions on items. The QML pages lay it out and forward input.
class LibraryBrowser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen provides its library.")
    Q_PROPERTY(jel::MediaListModel *items READ items CONSTANT)
    Q_PROPERTY(jel::CategoryModel *categories READ categories CONSTANT)
    Q_PROPERTY(jel::PageHost *host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(bool offersViews READ offersViews NOTIFY changed)
    Q_PROPERTY(bool listView READ listView NOTIFY changed)
    Q_PROPERTY(bool allPosters READ allPosters NOTIFY changed)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY changed)
    Q_PROPERTY(bool filtered READ filtered NOTIFY changed)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(QStringList sortLabels READ sortLabels NOTIFY changed)
    Q_PROPERTY(int sortIndex READ sortIndex NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString viewKey READ viewKey NOTIFY changed)

public:
    static constexpr int favoritesSection = LibraryIndex::favoritesSection;
    static constexpr qreal widePage = 850;
    static constexpr qreal shortPage = 420;
    static constexpr qreal stackedFilters = 480;

    explicit LibraryBrowser(QObject *parent = nullptr);

    [[nodiscard]] AppState *app() const { return m_app; }
    void setApp(AppState *app);
    [[nodiscard]] PageHost *host() const { return m_host; }
    void setHost(PageHost *host);

    // Shows section `section` (0 to 7; only 1 to 5 have a library).
    void show(int section);
    [[nodiscard]] int section() const { return m_section; }
    // A section's options, created with the defaults on first use.
    [[nodiscard]] BrowseOptions &options(int section) { return m_options[section]; }
    // Works the visible list out again after its inputs may have changed.
    void update();

    [[nodiscard]] MediaListModel *items() { return &m_items; }
    [[nodiscard]] CategoryModel *categories() { return &m_categories; }
    [[nodiscard]] bool connected() const;
    // Sections of live channels.
    [[nodiscard]] bool live() const { return m_section == 1 || m_section == 5; }
    // Sections that switch between the grid and the list.
    [[nodiscard]] bool offersViews() const { return m_section >= 2 && m_section <= 4; }
    [[nodiscard]] bool listView() const { return current().listView; }
    [[nodiscard]] bool allPosters() const { return m_allPosters; }
    [[nodiscard]] bool tvMode() const;
    // A search text or a category narrows the section.
    [[nodiscard]] bool filtered() const;
    [[nodiscard]] QString searchHint() const;
    [[nodiscard]] QStringList sortLabels() const;
    [[nodiscard]] int sortIndex() const;
    [[nodiscard]] int categoryIndex() const { return m_categories.rowOf(current().category); }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString emptyText() const;
    // The section, category, search and sort shown; each has its own views.
    [[nodiscard]] QString viewKey() const { return m_viewKey; }

    // The arrangement of the page by the space it has.
    Q_INVOKABLE static bool wideAt(qreal width) { return width >= widePage; }
    Q_INVOKABLE static bool stackedAt(qreal width) { return width < stackedFilters; }
    // List rows instead of the grid: asked for, or the page is too low for posters.
    Q_INVOKABLE static bool listRows(bool offersViews, bool listView, qreal height);
    // The poster grid's columns for its width, and the height of its rows with the gap.
    Q_INVOKABLE static int columns(qreal width, bool tvMode, bool allPosters);
    Q_INVOKABLE static int rowHeight(bool allPosters) { return (allPosters ? 300 : 190) + 12; }

    // "1 channel", "12 channels" in live sections, else "1 title", "12 titles".
    Q_INVOKABLE QString counted(int count) const;

    Q_INVOKABLE void chooseSort(int index);
    Q_INVOKABLE void chooseCategory(int row);
    Q_INVOKABLE void toggleView();
    Q_INVOKABLE void clearCategory();

    // Opens the item of a visible row the way its kind asks for.
    Q_INVOKABLE void open(int row);
    // Plays the visible row's channel, stepping through the visible channels.
    Q_INVOKABLE void watch(int row);
    Q_INVOKABLE void favorite(int row);
    // Plays the row's channel's programme on now from its start, from the archive; a notice
    // when its archive does not keep it.
    Q_INVOKABLE void startOver(int row);
    // Plays `programme` of the live `channel` from its archive, stepping through the channels
    // shown once it is back to live.
    void replay(const MediaItem &channel, const Programme &programme);
    // A movie opens its details page; a provider's series (one with a series id, while a
    // playlist is active) its episodes; anything else plays.
    void open(const MediaItem &item);
    // Marks or unmarks the item; a failure to save becomes a notice.
    void favorite(const MediaItem &item);
    // The list playback steps through from `item`: the channels shown for a channel, else
    // the item alone.
    [[nodiscard]] QList<MediaItem> lineup(const MediaItem &item);

    // Scroll positions of the views, each under its own key (its kind and `viewKey`), for the
    // life of the screen; 0 for a key not seen before.
    Q_INVOKABLE qreal position(const QString &key) const;
    Q_INVOKABLE void savePosition(const QString &key, qreal offset);

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);
    // A page it opened (playback, details, episodes) has closed; what was watched may have
    // moved on.
    void pageClosed();
    // The playback screen it opened has closed; `item` played last (the viewer may have
    // stepped away from the item it opened with).
    void watched(const jel::MediaItem &item);

private:
    [[nodiscard]] const BrowseOptions &current() const;
    [[nodiscard]] bool hasLibrary() const { return m_section >= 1 && m_section <= 5; }
    void watch(const MediaItem &item, QList<MediaItem> lineup);
    void followFavorite(const QString &id);

    QPointer<AppState> m_app;
    QPointer<PageHost> m_host;
    int m_section = 0;
    std::map<int, BrowseOptions> m_options;
    LibraryIndex m_index;
    MediaListModel m_items;
    CategoryModel m_categories;
    quint64 m_shown = 0;
    bool m_allPosters = true;
    QString m_viewKey;
    QHash<QString, qreal> m_positions;
};

} // namespace jel
