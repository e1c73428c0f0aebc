#include "fakeprovider.h"
#include "finish.h"
#include "player/mediaengine.h"
#include "testmedia.h"
#include "videooutput.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTest>
#include <mpv/client.h>
#include <mpv/render.h>

using namespace jel;

namespace {

QByteArray engineProperty(const MpvPlayer &player, const char *name) {
    char *value = mpv_get_property_string(player.engine().get(), name);
    const QByteArray text(value);
    mpv_free(value);
    return text;
}

// A window of its own showing `player`, as the playback screen does.
struct Shown {
    explicit Shown(MpvPlayer *player) {
        output = new VideoOutput(window.contentItem());
        output->setSize({320, 180});
        output->setPlayer(player);
        window.resize(320, 180);
        window.show();
    }
    QQuickWindow window;
    VideoOutput *output;
};

} // namespace

// The video output on a real window of the X server the test runs on, at twice the pixel
// density (see the test command).
class TestVideoOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!test::haveFfmpeg()) QSKIP("ffmpeg makes the test media");
        QVERIFY(initializeMediaEngine().isEmpty());
        server.serveMedia(QStringLiteral("/live.ts"), test::TestMedia::channel(10));
    }

    // The first load goes ahead once the output can draw, and the pictures reach the window;
    // subtitles are sized for the window's display.
    void drawsWhatThePlayerPlays() {
        MpvPlayer player({QStringLiteral("libmpv"), QStringLiteral("null"), {}});
        Shown shown(&player);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, 20000));
        QCOMPARE(shown.window.effectiveDevicePixelRatio(), 2.0);
        QVERIFY(test::finish(player.open(server.base() + "/live.ts", {})).error.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return player.position() >= 1'000'000; }, 10000));
        QCOMPARE(engineProperty(player, "sub-scale").toDouble(), 2.0);
        // The test pattern is colourful; a window that shows no picture is black.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage frame = shown.window.grabWindow();
                return frame.pixelColor(frame.width() / 2, frame.height() / 2).saturation() > 0;
            },
            10000));
    }

    // When the engine refuses the output its render context, what waits to play fails.
    void aRenderContextThatCannotBeMadeFailsTheOpen() {
        MpvPlayer player({QStringLiteral("libmpv"), QStringLiteral("null"), {}});
        // An engine takes one render context: this one leaves none for the output.
        const char *api = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context *taken = nullptr;
        QCOMPARE(mpv_render_context_create(&taken, player.engine().get(), params), 0);
        const qsizetype asked = server.requests().size();
        QCoro::Task<> opening = player.open(server.base() + "/live.ts", {});
        Shown shown(&player);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, 20000));
        QCOMPARE(test::finish(std::move(opening)).error,
                 QStringLiteral("The video output cannot draw."));
        QCOMPARE(server.requests().size(), asked);
        mpv_render_context_free(taken);
    }

private:
    test::FakeProvider server;
};

QTEST_MAIN(TestVideoOutput)
#include "tst_videooutput.moc"
