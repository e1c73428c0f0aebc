#include "finish.h"
#include "platform/fullscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace jel;

// Full screen on a real window of the X server the test runs on (see the test command).
class TestFullScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onAndOffOnARealWindow() {
        QWindow window;
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        // The window manager has taken the window once it gives it a frame.
        QTRY_VERIFY_WITH_TIMEOUT(!window.frameMargins().isNull(), 10000);
        const QRect normal = window.geometry();
        auto fullScreen = windowFullScreen(&window);
        QCOMPARE(test::finish(fullScreen->isOn()).value, false);

        // Each change has been applied by the time it ends.
        QVERIFY(test::finish(fullScreen->set(true)).error.isEmpty());
        QCOMPARE(window.geometry(), window.screen()->geometry());
        QCOMPARE(test::finish(fullScreen->isOn()).value, true);

        QVERIFY(test::finish(fullScreen->set(false)).error.isEmpty());
        QCOMPARE(window.geometry().size(), normal.size());
        QCOMPARE(test::finish(fullScreen->isOn()).value, false);
    }

    void aWindowThatIsGoneIsNotInFullScreen() {
        auto window = std::make_unique<QWindow>();
        auto fullScreen = windowFullScreen(window.get());
        window.reset();
        QCOMPARE(test::finish(fullScreen->isOn()).value, false);
        QVERIFY(test::finish(fullScreen->set(true)).error.isEmpty());
    }
};

QTEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
