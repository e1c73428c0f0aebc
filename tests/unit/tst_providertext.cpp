#include "fakeprovider.h"
#include "guidetime.h"
#include "homeshell.h"
#include "models/playlistsource.h"
#include "shownwindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace jel;
using namespace jel::test;

namespace {

QByteArray json(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

using test::at;

// A provider account on loopback whose every name is an image tag pointing back at the same
// server, each at its own address ("/pixel.png?channel" for the channel's name): a label that
// reads its text as markup asks for it as soon as it shows. It is the user's one playlist,
// under such a name too.
struct HostileAccount {
    FakeProvider server;
    Host host;

    [[nodiscard]] QString tag(const QString &what) const {
        return QStringLiteral("<img src=\"%1/pixel.png?%2\">").arg(server.base(), what);
    }

    HostileAccount() {
        FakeAccount account;
        const auto categories = [&](const QString &kind) {
            return FakeAccount::json(json(
                {QJsonObject{{"category_id", "1"}, {"category_name", tag(kind + "-category")}}}));
        };
        account.answers.insert("get_live_categories", categories("live"));
        account.answers.insert("get_vod_categories", categories("movie"));
        account.answers.insert("get_series_categories", categories("series"));
        account.answers.insert("get_live_streams",
                               FakeAccount::json(json({QJsonObject{{"name", tag("channel")},
                                                                   {"stream_id", 1},
                                                                   {"category_id", "1"},
                                                                   {"epg_channel_id", "news"}}})));
        account.answers.insert(
            "get_vod_streams",
            FakeAccount::json(json(
                {QJsonObject{{"name", tag("movie")}, {"stream_id", 2}, {"category_id", "1"}}})));
        account.answers.insert(
            "get_series",
            FakeAccount::json(json({QJsonObject{
                {"name", tag("series")}, {"series_id", "77"}, {"category_id", "1"}}})));
        account.answers.insert(
            "get_series_info:77",
            FakeAccount::json(
                QJsonDocument(
                    QJsonObject{{"episodes", QJsonObject{{"1", QJsonArray{QJsonObject{
                                                                   {"id", "11"},
                                                                   {"episode_num", 1},
                                                                   {"title", tag("episode")}}}}}}})
                    .toJson(QJsonDocument::Compact)));
        // The guide escapes its markup, as XML does; its reader gives the tags back.
        const auto escaped = [&](const QString &what) {
            return tag(what).toHtmlEscaped().toUtf8();
        };
        account.guide = FakeAccount::json(
            "<tv><programme channel=\"news\" start=\"" + at(-30) + "\" stop=\"" + at(30) +
            "\"><title>" + escaped("programme") + "</title><desc>" + escaped("description") +
            "</desc></programme><programme channel=\"news\" start=\"" + at(30) + "\" stop=\"" +
            at(90) + "\"><title>" + escaped("next-programme") + "</title></programme></tv>");
        server.serveAccount(account);
        host.secrets->values.insert(
            QStringLiteral("sources"),
            QString::fromUtf8(playlistSourcesToJson(
                {{tag("playlist"), SourceKind::xtream, server.base(), QStringLiteral("user"),
                  QStringLiteral("pass"), QString()}})));
    }

    // What the labels asked the server for, by the name that asked. A label may show a name
    // in capitals, and ask for the address in capitals too.
    [[nodiscard]] QStringList fetched() const {
        QStringList out;
        for (const Request &request : server.requests())
            if (request.path.compare(u"/pixel.png", Qt::CaseInsensitive) == 0)
                out.append(request.query.toString());
        return out;
    }
};

// Every text item under `item`, shown or not.
void collectTexts(QQuickItem *item, QList<QQuickItem *> &out) {
    if (item->inherits("QQuickText")) out.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// Whether a visible label shows `text` as it is, maybe within more text and in capitals.
bool shows(QQuickWindow *window, const QString &text) {
    QList<QQuickItem *> texts;
    collectTexts(window->contentItem(), texts);
    return std::any_of(texts.cbegin(), texts.cend(), [&](QQuickItem *item) {
        return item->isVisible() &&
               item->property("text").toString().contains(text, Qt::CaseInsensitive);
    });
}

} // namespace

class TestProviderText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each screen shows the names, categories and programmes as they were written, and the
    // server hears nothing from the image tags in them.
    void namesShowAsWrittenAndFetchNothing_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("then"); // "list" rows, or "open" the first item
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("home") << 0 << QString()
                              << QStringList{"channel",   "movie",          "series",
                                             "programme", "movie-category", "playlist"};
        QTest::newRow("live tv") << 1 << QString()
                                 << QStringList{"channel", "live-category", "programme",
                                                "next-programme"};
        QTest::newRow("movies") << 2 << QString() << QStringList{"movie", "movie-category"};
        QTest::newRow("movies as a list")
            << 2 << QStringLiteral("list") << QStringList{"movie", "movie-category"};
        QTest::newRow("series") << 3 << QString() << QStringList{"series", "series-category"};
        QTest::newRow("tv guide") << 5 << QString() << QStringList{"channel", "programme"};
        QTest::newRow("playlists") << 6 << QString() << QStringList{"playlist"};
        QTest::newRow("movie details")
            << 2 << QStringLiteral("open") << QStringList{"movie", "movie-category"};
        QTest::newRow("episodes") << 3 << QStringLiteral("open")
                                  << QStringList{"series", "episode"};
    }
    void namesShowAsWrittenAndFetchNothing() {
        QFETCH(int, section);
        QFETCH(QString, then);
        QFETCH(QStringList, shown);
        HostileAccount account;
        Shown s(account.host);
        QVERIFY(s.window);
        QTRY_VERIFY(!s.root->appState()->guidePending());
        auto *shell = s.top()->property("shell").value<HomeShell *>();
        shell->navigate(section);
        if (then == u"list") shell->library()->toggleView();
        if (then == u"open") {
            shell->library()->open(0);
            QTRY_COMPARE(s.depth(), 2);
        }
        for (const QString &what : shown)
            QTRY_VERIFY2(shows(s.window, account.tag(what)), qPrintable(what));
        // Long enough for an image that was asked for to reach the server.
        QTest::qWait(500);
        QVERIFY2(account.fetched().isEmpty(), qPrintable(account.fetched().join(u", ")));
        if (s.depth() > 1) {
            QTest::keyClick(s.window, Qt::Key_Escape);
            QTRY_COMPARE(s.depth(), 1);
        }
    }
};

QTEST_MAIN(TestProviderText)
#include "tst_providertext.moc"
