#include "fakeprovider.h"
#include "guidetime.h"
#include "heard.h"
#include "homeshell.h"
#include "models/playlistsource.h"
#include "shownwindow.h"

#include <QAccessible>
#include <QTest>

using namespace jel;
using namespace jel::test;
using namespace std::chrono_literals;

namespace {

using test::at;

// A loopback playlist of two channels with a guide and two films, saved as the user's one.
struct Library {
    FakeProvider server;
    Host host;

    Library() {
        Response list;
        list.body = "#EXTM3U url-tvg=\"" + server.base().toUtf8() +
                    "/guide.xml\"\n"
                    "#EXTINF:-1 tvg-id=\"news\" group-title=\"News\",Record News\n"
                    "http://127.0.0.1:9/live/1.ts\n"
                    "#EXTINF:-1 tvg-id=\"sport\" group-title=\"Sport\",Sport One\n"
                    "http://127.0.0.1:9/live/2.ts\n"
                    "#EXTINF:-1 group-title=\"Drama\",Heat\nhttp://127.0.0.1:9/movie/1.mp4\n"
                    "#EXTINF:-1 group-title=\"Drama\",Ronin\nhttp://127.0.0.1:9/movie/2.mp4\n";
        server.route(QStringLiteral("/list.m3u"), list);
        Response guide;
        guide.body = "<tv><programme channel=\"news\" start=\"" + at(-30) + "\" stop=\"" + at(30) +
                     "\"><title>Morning Report</title></programme><programme " +
                     "channel=\"news\" start=\"" + at(30) + "\" stop=\"" + at(90) +
                     "\"><title>Weather</title></programme></tv>";
        server.route(QStringLiteral("/guide.xml"), guide);
        save(server.base() + "/list.m3u");
    }

    void save(const QString &address) {
        host.secrets->values.insert(
            QStringLiteral("sources"),
            QString::fromUtf8(playlistSourcesToJson({{QStringLiteral("Home list"), SourceKind::m3u,
                                                      address, QString(), QString(), QString()}})));
    }
};

void type(QWindow *window, const QByteArray &text) {
    for (const char c : text)
        QTest::keyClick(window, c);
}

HomeShell *shellOf(const Shown &s) {
    return s.top()->property("shell").value<HomeShell *>();
}

// "" when every line of `expected` is heard from `root` and none of `hidden`; otherwise what
// is wrong, then all that was heard.
QString unheard(QObject *root, const QStringList &expected, const QStringList &hidden = {}) {
    const QStringList lines = heard(root);
    QStringList wrong;
    for (const QString &line : expected)
        if (!lines.contains(line)) wrong << QStringLiteral("missing: ") + line;
    for (const QString &line : hidden)
        if (lines.contains(line)) wrong << QStringLiteral("heard: ") + line;
    if (wrong.isEmpty()) return {};
    return wrong.join('\n') + QStringLiteral("\n--- heard:\n") + lines.join('\n');
}

// The name of the page around the keyboard, which a screen reader tells as the keyboard comes
// into it; "" when there is none.
QString pageAround(QQuickWindow *window) {
    QQuickItem *item = window->activeFocusItem();
    QAccessibleInterface *at = nullptr;
    for (; item && !(at = QAccessible::queryAccessibleInterface(item)); item = item->parentItem()) {
    }
    for (; at; at = at->parent())
        if (at->role() == QAccessible::Pane && !at->text(QAccessible::Name).isEmpty())
            return at->text(QAccessible::Name);
    return {};
}

} // namespace

// Waits until `unheard(...)` is "", and fails with what it says otherwise.
#define HEARS(...)                                                                                 \
    do {                                                                                           \
        QString wrong;                                                                             \
        QTRY_VERIFY2((wrong = unheard(__VA_ARGS__)).isEmpty(), qPrintable(wrong));                 \
    } while (false)

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startScreenReader(); }

    // With no playlist: the section's heading, the welcome, the empty state and the rail,
    // with the current section selected and Refresh unavailable; the narrow layout's parts
    // stay unheard until the window is narrow.
    void startPage() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        const QString edition = QStringLiteral("text: ") + shellOf(s)->edition();
        HEARS(s.window,
              {"heading: Home", "text: Welcome to JEL Player", "list item: Home [selected]",
               "list item: Live TV", "list item: Appearance", edition,
               "button: Refresh playlist (Unavailable)", "button: Switch to dark theme",
               "button: Choose your background", "heading: Your screen. Your playlist.",
               "text: Connect an M3U playlist or Xtream account to start watching.",
               "button: Connect playlist"},
              {"button: Open menu", "tab: Home [selected]",
               "heading: A little closer to what you love."});

        s.window->resize(560, 700);
        HEARS(s.window, {"button: Open menu", "tab: Home [selected]", "tab: Live"},
              {"list item: Home [selected]"});
        // The drawer is a named menu of the sections, the current one selected.
        auto *drawer = s.top()->property("drawer").value<QObject *>();
        QVERIFY(drawer);
        QMetaObject::invokeMethod(drawer, "open");
        HEARS(s.window, {"menu: Menu", "list item: Home [selected]", "list item: Appearance"});
    }

    // The add-playlist dialog: its title as a heading, its text, the kind as radio buttons,
    // the fields by their labels, then each field's complaint and the connection's failure.
    void addPlaylistDialog() {
        FakeProvider server; // answers 404 to every playlist
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        QTest::keyClick(s.window, Qt::Key_Return); // the connect button has the keyboard
        HEARS(s.window,
              {"dialog: Connect your playlist", "heading: Connect your playlist",
               "text: Add your provider details. JEL Player is free to use.",
               "radio button: M3U playlist [checked]", "radio button: Xtream Codes",
               "field: Playlist name", "field: M3U playlist URL",
               "field: XMLTV guide URL (optional)", "button: Cancel", "button: Connect playlist"},
              {"field: Username"});

        auto *name = s.window->findChild<QQuickItem *>(QStringLiteral("nameField"));
        QTRY_VERIFY(name && s.window->activeFocusItem() &&
                    s.window->activeFocusItem()->parentItem() == name);
        QTest::keyClick(s.window, Qt::Key_Return); // from the name field: connect
        HEARS(s.window,
              {"text: Give your playlist a name", "text: Enter a valid HTTP or HTTPS URL"});

        type(s.window, "Home list");
        QTest::keyClick(s.window, Qt::Key_Tab);
        type(s.window, server.base().toLatin1() + "/missing.m3u");
        QTest::keyClick(s.window, Qt::Key_Return);
        // The dialog says why, as the header does.
        auto *failure = s.window->findChild<QQuickItem *>(QStringLiteral("failureText"));
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(heardLine(QAccessible::queryAccessibleInterface(failure)),
                 QStringLiteral("text: The provider is unavailable. Try again later."));
        HEARS(s.window, {"field: M3U playlist URL = " + server.base() + "/missing.m3u"},
              {"text: Give your playlist a name", "text: Enter a valid HTTP or HTTPS URL"});
    }

    // A library page: the categories with their counts, the current one selected; the search
    // field and the sort chooser with its choice; the count; the results with their second
    // line. With nothing found, the empty state's heading and text.
    void libraryPage() {
        Library library;
        Shown s(library.host);
        QVERIFY(s.window);
        shellOf(s)->navigate(2);
        HEARS(s.window,
              {"heading: Movies", "text: Home list", "heading: Categories",
               "list item: All categories (2 titles) [selected]", "list item: Drama (2 titles)",
               "field: Search movies", "combo box: Sort by (Provider order)", "text: 2 titles",
               "button: Open Heat (Drama)", "button: Open Ronin (Drama)", "button: Add favorite"},
              {"heading: Welcome to JEL Player", "text: Morning Report"});

        shellOf(s)->library()->toggleView(); // list rows: the heart tells its state
        shellOf(s)->library()->favorite(0);
        HEARS(s.window, {"button: Toggle favorite [checked]", "button: Toggle favorite"});

        shellOf(s)->searchChanged(QStringLiteral("zzz"));
        HEARS(s.window,
              {"text: 0 titles", "heading: Nothing here yet",
               "text: Try another search or category.", "button: Reset filters"},
              {"button: Open Heat (Drama)"});
    }

    // The live browser: the channel chosen is selected and its row says what is on; the
    // details pane names the channel, its group and the guide's now and next.
    void liveDetails() {
        Library library;
        Shown s(library.host);
        QVERIFY(s.window);
        shellOf(s)->navigate(1);
        HEARS(s.window, {"text: 2 channels", "button: Record News (Morning Report) [selected]",
                         "button: Watch Record News", "button: Sport One (Sport)", "text: LIVE TV",
                         "heading: Record News", "text: News", "button: Watch channel",
                         "button: Add favorite", "heading: On this channel", "text: ON NOW",
                         "text: Morning Report", "text: UP NEXT", "text: Weather"});
    }

    // The movie details page over the library: its bar, the title as a heading, the facts,
    // the buttons, the progress and the about section; the page under it is not heard.
    void movieDetails() {
        Library library;
        Shown s(library.host);
        QVERIFY(s.window);
        const MediaItem heat = entry("Heat", ContentKind::movie);
        finish(s.root->appState()->record(heat, 600s, 3600s));
        bool ended = false;
        markEnd(s.root->showMovie(heat), &ended);
        HEARS(s.window,
              {"button: Back", "heading: Movie details", "heading: Heat", "button: Resume · 10 min",
               "button: Start from beginning", "button: Add to favorites",
               "progress bar: 50 min remaining", "text: 50 min remaining",
               "heading: About this movie",
               "text: Your provider has not supplied a description for this movie."},
              {"heading: Home", "list item: Home [selected]"});
        QTest::keyClick(s.window, Qt::Key_Escape);
        QTRY_VERIFY(ended);
    }

    // Wherever the keyboard lands, the page around it is named by its title: a section, a
    // movie's details, the licences.
    void pagesAreNamedByTheirTitles() {
        Library library;
        Shown s(library.host);
        QVERIFY(s.window);
        shellOf(s)->navigate(1);
        QTRY_COMPARE(pageAround(s.window), QStringLiteral("Live TV"));
        shellOf(s)->navigate(2);
        QTRY_COMPARE(pageAround(s.window), QStringLiteral("Movies"));

        bool ended = false;
        markEnd(s.root->showMovie(entry("Heat", ContentKind::movie)), &ended);
        QTRY_COMPARE(pageAround(s.window), QStringLiteral("Heat"));
        QTest::keyClick(s.window, Qt::Key_Escape);
        QTRY_VERIFY(ended);
        QTRY_COMPARE(pageAround(s.window), QStringLiteral("Movies"));

        shellOf(s)->showLicences();
        QTRY_COMPARE(pageAround(s.window), QStringLiteral("Open-source licenses"));
    }

    // The appearance page's choices are radio buttons by their names.
    void appearancePage() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        shellOf(s)->navigate(7);
        HEARS(s.window, {"heading: Make it yours.", "radio button: Light", "radio button: Dark",
                         "radio button: Plain [checked]", "radio button: Soft gradient"});
    }

    // The rail's sections can be pressed by assistive technology, as Return presses them.
    void railSectionsArePressed() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        QQuickItem *guide = nullptr;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (!guide && item->isVisible() && item->property("text").toString() == u"TV guide")
                guide = item;
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        look(s.window->contentItem());
        QVERIFY(guide);
        QAccessibleActionInterface *actions =
            QAccessible::queryAccessibleInterface(guide)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(shellOf(s)->sectionTitle(), QStringLiteral("TV guide"));
    }

    // Notices and the header's error are read out.
    void noticesAndErrors() {
        Library library;
        library.save(library.server.base() + "/missing.m3u");
        Shown s(library.host);
        QVERIFY(s.window);
        HEARS(s.window, {"text: The provider is unavailable. Try again later."});
        shellOf(s)->toast(QStringLiteral("Could not save your favorite."));
        HEARS(s.window, {"alert: Could not save your favorite."});
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
