#pragma once

// What the playback tests share: media on a loopback server, an application state over memory
// stores, screens opened on them, and ways to wait on the engine rather than on the clock.

#include "fakefullscreen.h"
#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "playbackcontroller.h"
#include "state/appstate.h"
#include "testmedia.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <mpv/client.h>

namespace jel::test {

inline constexpr qint64 second = 1'000'000;

// An engine property, read straight from the engine.
inline QByteArray engineProperty(const PlaybackController &screen, const char *name) {
    char *value = mpv_get_property_string(screen.player()->engine().get(), name);
    const QByteArray text(value);
    mpv_free(value);
    return text;
}
inline void setEngine(const PlaybackController &screen, const char *name, const char *value) {
    mpv_set_property_string(screen.player()->engine().get(), name, value);
}

// Media on a loopback server, an application state over memory stores, and screens opened on
// them with a player that draws and sounds nothing.
struct Fixture {
    test::FakeProvider server;
    test::MemoryApp stores;
    AppState app{stores.stores()};
    bool windowFullScreen = false;
    // How long screens opened here wait on a silent stream.
    std::chrono::milliseconds stallLimit = std::chrono::seconds(20);
    // The authority the engine trusts for https streams: the test servers'.
    QString caFile = test::FakeProvider::testAuthority();
    QList<bool> fullScreenChanges;

    // `start`: initialise the state at once; otherwise the test seeds its stores and calls
    // start() itself.
    explicit Fixture(bool start = true) {
        // Matroska, where the tracks keep their titles.
        server.serveMedia(QStringLiteral("/movie.mkv"),
                          test::TestMedia::movie(60, test::TestMedia::Container::Matroska),
                          "video/x-matroska");
        for (const QString &channel :
             {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            server.serveMedia(QStringLiteral("/live/%1.ts").arg(channel),
                              test::TestMedia::channel(10));
        if (start) this->start();
    }
    // The saves screens start as they close end before the stores go.
    ~Fixture() {
        if (!QTest::qWaitFor([this] { return stores.preferences->pending == 0; }))
            qFatal("A progress save never ended.");
    }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;
    void start() { test::finish(app.initialize()); }

    [[nodiscard]] MediaItem movie(HttpHeaders headers = {}) const {
        return test::mediaItem(QStringLiteral("Test movie"), server.base() + "/movie.mkv",
                               ContentKind::movie, QStringLiteral("Tests"), std::move(headers));
    }
    [[nodiscard]] MediaItem channel(const QString &name) const {
        return test::mediaItem(name, server.base() + "/live/" + name + ".ts", ContentKind::live);
    }
    [[nodiscard]] QList<MediaItem> channels() const {
        return {channel(QStringLiteral("one")), channel(QStringLiteral("two")),
                channel(QStringLiteral("three"))};
    }

    std::unique_ptr<PlaybackController> open(const MediaItem &first, QList<MediaItem> lineup = {},
                                             bool resume = true,
                                             const QString &audio = QStringLiteral("null")) {
        if (lineup.isEmpty()) lineup = {first};
        return screen({&app, first, lineup, resume, stallLimit}, audio);
    }

    // Opens `programme` of the live `channel` from its archive.
    std::unique_ptr<PlaybackController> replay(const MediaItem &channel,
                                               const Programme &programme) {
        return screen({&app, channel, {channel}, false, stallLimit, programme});
    }

    // A screen for `opening` with a player that draws nothing and plays sound to `audio`.
    std::unique_ptr<PlaybackController> screen(PlaybackController::Opening opening,
                                               const QString &audio = QStringLiteral("null")) {
        return std::make_unique<PlaybackController>(
            std::move(opening), MpvPlayer::Options{QStringLiteral("null"), audio, caFile},
            std::make_unique<test::FakeFullScreen>(&windowFullScreen, &fullScreenChanges));
    }

    // Opens `first` with the engine at its slowest, a hundredth of real time, so the whole
    // second of the position moves only when the test seeks. (A pause would not hold: every
    // open plays.)
    std::unique_ptr<PlaybackController> openStill(const MediaItem &first, bool resume = true) {
        auto screen = open(first, {}, resume);
        // The screen's first load waits for the engine's reply to a stop, so this comes first.
        setEngine(*screen, "speed", "0.01");
        return screen;
    }

    [[nodiscard]] qint64 savedSeconds(const MediaItem &saved) const {
        return app.progress().value(saved.id()).seconds;
    }
    // The seconds of `saved` in each progress write, in the order written.
    [[nodiscard]] QList<qint64> savedHistory(const MediaItem &saved) const {
        QList<qint64> history;
        for (const auto &[key, value] : stores.preferences->writes)
            if (key == u"progress")
                history.append(QJsonDocument::fromJson(value.toString().toUtf8())
                                   .object()
                                   .value(saved.id())
                                   .toObject()
                                   .value(QStringLiteral("seconds"))
                                   .toInteger());
        return history;
    }
    [[nodiscard]] int requestsFor(const QString &path) const {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&path](const test::Request &r) { return r.path == path; }));
    }
};

// Waits until the engine has carried out every request the screen sent it so far: its
// requests run in the order sent, so the reply to a later one comes after them.
inline void settle(PlaybackController &screen) {
    test::finish(screen.player()->setVolume(screen.player()->volume()));
}

// Waits until the screen has opened its item and the engine knows its length.
inline bool started(const PlaybackController &screen) {
    return QTest::qWaitFor([&] { return !screen.opening() && screen.length() > 0; }, 10000);
}

// The track dialog's entries: their labels, the checked one followed by " *".
inline QStringList trackEntries(const PlaybackController &screen, bool subtitles) {
    QStringList entries;
    for (const QVariant &option : screen.trackOptions(subtitles)) {
        const QVariantMap entry = option.toMap();
        entries.append(entry.value(QStringLiteral("label")).toString() +
                       (entry.value(QStringLiteral("checked")).toBool() ? " *" : ""));
    }
    return entries;
}

inline bool at(const PlaybackController &screen, qint64 seconds) {
    return QTest::qWaitFor([&] { return screen.position() / second == seconds; }, 10000);
}

} // namespace jel::test
