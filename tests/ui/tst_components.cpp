#include "fakefullscreen.h"
#include "fakeprovider.h"
#include "finish.h"
#include "manualclock.h"
#include "memoryapp.h"
#include "models/stableid.h"
#include "state/appstate.h"
#include "testmedia.h"
#include "ui/details/moviedetailspage.h"
#include "ui/player/playbackcontroller.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"
#include "ui/theme/jeltheme.h"

#include <QDateTime>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// Playback screens for the QML tests, on clips served on loopback, with a player that draws
// and sounds nothing and a window manager that applies full screen at once.
class PlaybackFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowFullScreen MEMBER m_fullScreen)

public:
    explicit PlaybackFixture(jel::AppState *app, QObject *parent)
        : QObject(parent)
        , m_app(app) {
        m_server.serveMedia(
            QStringLiteral("/movie.mkv"),
            jel::test::TestMedia::movie(60, jel::test::TestMedia::Container::Matroska),
            "video/x-matroska");
        for (const QString &name : {QStringLiteral("one"), QStringLiteral("two")})
            m_server.serveMedia(QStringLiteral("/live/%1.ts").arg(name),
                                jel::test::TestMedia::channel(10));
    }

    // "Old news" of the channel "archive", an hour ago, which its archive refuses (404).
    Q_INVOKABLE jel::PlaybackController *openArchive() {
        const QByteArray url = (m_server.base() + "/live/one.ts").toUtf8();
        const QByteArray source = (m_server.base() + "/missing.ts?from={utc}").toUtf8();
        jel::MediaItem::Fields fields;
        fields.id = *jel::digestFromHex(jel::stableId(QString::fromUtf8(url)));
        fields.name = "archive";
        fields.url = url;
        fields.catchupKind = jel::CatchupKind::fullAddress;
        fields.catchupDays = 1;
        fields.catchupSource = source;
        const jel::MediaItem channel(fields);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        jel::PlaybackController::Opening opening{m_app, channel, {channel}, false};
        opening.programme = jel::Programme(QStringLiteral("archive"), QStringLiteral("Old news"),
                                           now - 3600, now - 1800);
        return new jel::PlaybackController(
            std::move(opening), {QStringLiteral("null"), QStringLiteral("null")},
            std::make_unique<jel::test::FakeFullScreen>(&m_fullScreen, &m_changes), this);
    }

    // "movie", "live" (the first of two channels) or "missing" (a channel that answers 404).
    Q_INVOKABLE jel::PlaybackController *open(const QString &what) {
        const bool movie = what == u"movie";
        const QString path = movie                ? QStringLiteral("/movie.mkv")
                             : what == u"missing" ? QStringLiteral("/missing.ts")
                                                  : QStringLiteral("/live/one.ts");
        const jel::MediaItem first = item(path, movie);
        QList<jel::MediaItem> lineup{first};
        if (what == u"live") lineup.append(item(QStringLiteral("/live/two.ts"), false));
        return new jel::PlaybackController(
            {m_app, first, lineup, true}, {QStringLiteral("null"), QStringLiteral("null")},
            std::make_unique<jel::test::FakeFullScreen>(&m_fullScreen, &m_changes), this);
    }

private:
    [[nodiscard]] jel::MediaItem item(const QString &path, bool movie) const {
        return jel::test::mediaItem(path.section(u'/', -1).section(u'.', 0, 0),
                                    m_server.base() + path,
                                    movie ? jel::ContentKind::movie : jel::ContentKind::live);
    }

    jel::test::FakeProvider m_server;
    jel::AppState *m_app;
    bool m_fullScreen = false;
    QList<bool> m_changes;
};

// Plays nothing: remembers the names it was asked to play, and ends at once as if the viewer
// had stepped `zaps` items along the lineup before going back.
class ZappingHost final : public jel::PageHost {
    Q_OBJECT
    Q_PROPERTY(QStringList played MEMBER m_played)
    Q_PROPERTY(int zaps MEMBER m_zaps)

public:
    using PageHost::PageHost;

    QCoro::Task<jel::MediaItem> play(jel::MediaItem item, QList<jel::MediaItem> lineup,
                                     bool) override {
        m_played.append(item.name());
        const qsizetype at = lineup.indexOf(item);
        co_return at < 0 ? item : lineup.at((at + m_zaps) % lineup.size());
    }
    QCoro::Task<jel::MediaItem> replay(jel::MediaItem channel, jel::Programme programme,
                                       QList<jel::MediaItem>) override {
        m_played.append(channel.name() + QStringLiteral(": ") + programme.title());
        co_return channel;
    }
    QCoro::Task<> showMovie(jel::MediaItem) override { co_return; }
    QCoro::Task<> showEpisodes(jel::MediaItem, jel::PlaylistSource) override { co_return; }

private:
    QStringList m_played;
    int m_zaps = 0;
};

// Application states with a catalogue served on loopback, for the library pages, and a page
// host that plays nothing.
class LibraryFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *host READ host CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QObject *host() { return &m_host; }

    // A started state whose active playlist has `channels` live channels in two categories
    // and `movies` movies in three; with `guide`, the channels are numbered from 101 and
    // "Channel 0" has a programme on now (with every detail a guide can give) and one after it.
    Q_INVOKABLE jel::AppState *catalogue(int channels, int movies, bool guide = false) {
        QByteArray body = "#EXTM3U\n";
        if (guide) {
            body = "#EXTM3U url-tvg=\"" + m_server.base().toUtf8() + "/guide.xml\"\n";
            const auto stamp = [](qint64 minutes) {
                return QDateTime::currentDateTimeUtc()
                    .addSecs(minutes * 60)
                    .toString(QStringLiteral("yyyyMMddhhmmss +0000"))
                    .toUtf8();
            };
            jel::test::Response programmes;
            programmes.body =
                "<tv><channel id=\"c0\"><display-name>Channel 0</display-name></channel>"
                "<programme start=\"" +
                stamp(-20) + "\" stop=\"" + stamp(40) +
                "\" channel=\"c0\"><title>Evening news</title><sub-title>Late edition"
                "</sub-title><desc>The day's stories.</desc><category>News</category>"
                "<episode-num system=\"xmltv_ns\">0.4.</episode-num></programme>"
                "<programme start=\"" +
                stamp(40) + "\" stop=\"" + stamp(100) +
                "\" channel=\"c0\"><title>Weather</title></programme></tv>";
            m_server.route(QStringLiteral("/guide.xml"), programmes);
        }
        for (int i = 0; i < channels; ++i)
            body += QStringLiteral("#EXTINF:-1 %3group-title=\"%1\",Channel %2\n"
                                   "http://127.0.0.1/live/%2.ts\n")
                        .arg(i % 2 ? QStringLiteral("News") : QStringLiteral("Sport"))
                        .arg(i)
                        .arg(guide ? QStringLiteral("tvg-chno=\"%1\" ").arg(i + 101) : QString())
                        .toUtf8();
        for (int i = 0; i < movies; ++i)
            body += QStringLiteral("#EXTINF:-1 group-title=\"Genre %1\",Movie %2\n"
                                   "http://127.0.0.1/movie/%2.mp4\n")
                        .arg(i % 3)
                        .arg(i)
                        .toUtf8();
        const QString path = QStringLiteral("/list%1.m3u").arg(++m_lists);
        jel::test::Response list;
        list.body = body;
        m_server.route(path, list);
        auto &stores = m_stores.emplace_back(std::make_unique<jel::test::MemoryApp>());
        stores->save({{QStringLiteral("Test list"),
                       jel::SourceKind::m3u,
                       m_server.base() + path,
                       {},
                       {},
                       {}}});
        auto *app = new jel::AppState(stores->stores(), this);
        jel::test::finish(app->initialize());
        return app;
    }

    // A started state with no playlist of its own.
    Q_INVOKABLE jel::AppState *empty() {
        auto &stores = m_stores.emplace_back(std::make_unique<jel::test::MemoryApp>());
        auto *app = new jel::AppState(stores->stores(), this);
        jel::test::finish(app->initialize());
        return app;
    }

    // From now on the active playlist of `app` is never answered.
    Q_INVOKABLE void hold(jel::AppState *app) {
        jel::test::Response never;
        never.stallBeforeHeaders = true;
        m_server.route(QUrl(app->source()->url).path(), never);
    }

    // A playlist the add-playlist dialog can connect.
    Q_INVOKABLE QString playlistAddress() {
        jel::test::Response list;
        list.body = "#EXTM3U\n#EXTINF:-1,Added\nhttp://127.0.0.1/added.ts\n";
        m_server.route(QStringLiteral("/added.m3u"), list);
        return m_server.base() + QStringLiteral("/added.m3u");
    }

private:
    ZappingHost m_host;
    jel::test::FakeProvider m_server;
    std::vector<std::unique_ptr<jel::test::MemoryApp>> m_stores;
    int m_lists = 0;
};

// Movie details pages over the state of the tests, which has no playlist: the details are
// the empty ones at once.
class DetailsFixture : public QObject {
    Q_OBJECT

public:
    DetailsFixture(jel::AppState *app, QObject *parent)
        : QObject(parent)
        , m_app(app) {}

    Q_INVOKABLE jel::MovieDetailsPage *movie(const QString &name) {
        return new jel::MovieDetailsPage(
            m_app,
            jel::test::mediaItem(name, QStringLiteral("http://127.0.0.1:9/movie.mp4"),
                                 jel::ContentKind::movie, QStringLiteral("Drama")),
            nullptr, this);
    }

private:
    jel::AppState *m_app;
};

// The interface's modules are linked in; the QML tests find them in the resources. Screens get
// a started application state with nothing saved, as `testApp`; playback screens come from
// `playback`, catalogues from `library`, movie pages from `details`, and `clock` moves the
// animations on when a test takes it over.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        jel::installThemeFont();
        QQuickStyle::setStyle(QStringLiteral("JelStyle"));
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        jel::prepareEngine(*engine);
        auto *app = new jel::AppState(
            m_stores.emplace_back(std::make_unique<jel::test::MemoryApp>())->stores(), engine);
        jel::test::finish(app->initialize());
        engine->rootContext()->setContextProperty(QStringLiteral("testApp"), app);
        engine->rootContext()->setContextProperty(QStringLiteral("playback"),
                                                  new PlaybackFixture(app, engine));
        engine->rootContext()->setContextProperty(QStringLiteral("library"),
                                                  new LibraryFixture(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("details"),
                                                  new DetailsFixture(app, engine));
        engine->rootContext()->setContextProperty(QStringLiteral("clock"),
                                                  new jel::test::ManualClock(engine));
    }

private:
    std::vector<std::unique_ptr<jel::test::MemoryApp>> m_stores;
};

QUICK_TEST_MAIN_WITH_SETUP(components, Setup)
#include "tst_components.moc"
