#include "finish.h"
#include "memorystores.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"
#include "ui/theme/themescope.h"

#include <QCoroTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace jel;
using test::MemoryPreferenceStore;
using test::MemorySecretStore;

namespace {

// A host that answers "isTv" after a moment, or fails.
class FakeDevice final : public DeviceChannel {
public:
    enum Answer { yes, no, failure };
    FakeDevice(Answer answer, int *asked, int *answered)
        : m_answer(answer)
        , m_asked(asked)
        , m_answered(answered) {}
    QCoro::Task<bool> isTv() override {
        ++*m_asked;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
        ++*m_answered;
        if (m_answer == failure) throw std::runtime_error("no handler");
        co_return m_answer == yes;
    }

private:
    Answer m_answer;
    int *m_asked;
    int *m_answered;
};

struct Host {
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QTemporaryDir support;
    int asked = 0;
    int answered = 0;

    std::unique_ptr<JelRoot> root(FakeDevice::Answer answer) {
        return std::make_unique<JelRoot>(
            AppState::Stores{secrets, preferences, [this] { return support.path(); }},
            std::make_unique<FakeDevice>(answer, &asked, &answered));
    }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowStartsNormalCentredAndTitled() {
        Host host;
        auto root = host.root(FakeDevice::no);
        QQmlApplicationEngine engine;
        QQuickWindow *window = showInterface(engine, *root);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("JEL Player"));
        QCOMPARE(window->size(), QSize(1280, 820));
        QCOMPARE(window->minimumSize(), QSize(640, 480));
        QCOMPARE(window->windowStates(), Qt::WindowNoState);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window->framePosition(), QPoint(area.left() + (area.width() - 1280) / 2,
                                                 area.top() + (area.height() - 820) / 2));

        // The spinner shows while starting, the page after.
        auto *page = window->findChild<QQuickItem *>("page");
        QVERIFY(page);
        QVERIFY(!page->isVisible());
        test::finish(root->start());
        QVERIFY(page->isVisible());
    }

    void televisionSwitchesTvModeOn_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<bool>("tvMode");
        QTest::addColumn<int>("writes");
        QTest::newRow("yes") << int(FakeDevice::yes) << false << true << 1;
        QTest::newRow("yes, already on: stored again") << int(FakeDevice::yes) << true << true << 1;
        QTest::newRow("no never switches it off") << int(FakeDevice::no) << true << true << 0;
        QTest::newRow("failure") << int(FakeDevice::failure) << false << false << 0;
    }
    void televisionSwitchesTvModeOn() {
        QFETCH(int, answer);
        QFETCH(bool, storedBefore);
        QFETCH(bool, tvMode);
        QFETCH(int, writes);
        Host host;
        host.preferences->values.insert("tvMode", storedBefore);
        auto root = host.root(FakeDevice::Answer(answer));
        test::finish(root->start());
        QCOMPARE(host.asked, 1);
        QCOMPARE(root->appState()->tvMode(), tvMode);
        QCOMPARE(host.preferences->writes.size(), writes);
    }

    void answerAfterRemovalIsNotApplied() {
        Host host;
        auto root = host.root(FakeDevice::yes);
        root->start();
        QVERIFY(QTest::qWaitFor([&] { return host.asked == 1; }, 5000));
        root->remove();
        QVERIFY(QTest::qWaitFor([&] { return host.answered == 1; }, 5000));
        QVERIFY(!root->appState()->tvMode());
        QVERIFY(host.preferences->writes.isEmpty());
    }

    void themeFollowsThePreference() {
        Host host;
        auto root = host.root(FakeDevice::no);
        test::finish(root->start());
        AppearanceController &appearance = *root->appState()->appearance();
        QVERIFY(test::finish(appearance.setTheme(ThemePreference::dark)).error.isEmpty());
        QVERIFY(root->darkTheme());
        QVERIFY(test::finish(appearance.setTheme(ThemePreference::light)).error.isEmpty());
        QVERIFY(!root->darkTheme());
    }

    void playbackGoesOverTheHomeScreenAndComesOff() {
        Host host;
        auto root = host.root(FakeDevice::no);
        QQmlApplicationEngine engine;
        QQuickWindow *window = showInterface(engine, *root);
        QVERIFY(window);
        test::finish(root->start());
        auto *pages = window->findChild<QQuickItem *>("pages");
        QVERIFY(pages);
        QCOMPARE(pages->property("depth").toInt(), 1);

        MediaItem::Fields fields;
        fields.id = *digestFromHex(stableId(QStringLiteral("channel")));
        fields.name = "Channel";
        fields.url = "http://127.0.0.1:9/channel.ts"; // never fetched: nothing draws offscreen
        const MediaItem channel(fields);
        PlaybackController *shown = nullptr;
        connect(root.get(), &JelRoot::playbackOpened, this,
                [&shown](PlaybackController *controller) { shown = controller; });
        bool ended = false;
        [](JelRoot *root, MediaItem item, bool *ended) -> QCoro::Task<> {
            QCoro::Task<> playing = root->play(item, {item}, true);
            co_await std::move(playing);
            *ended = true;
        }(root.get(), channel, &ended);
        QVERIFY(shown);
        QCOMPARE(pages->property("depth").toInt(), 2);
        // The screen on top takes the keyboard, so its keys work and the home screen's do not.
        auto *top = pages->property("currentItem").value<QQuickItem *>();
        QVERIFY(top && top->hasActiveFocus());
        // The playback screen is always dark, whatever the theme; the page under it keeps the
        // user's.
        QVERIFY(!root->darkTheme());
        QVERIFY(ThemeScope::paletteAt(top).dark());
        auto *home = pages->findChild<QQuickItem *>("page");
        QVERIFY(home && !ThemeScope::paletteAt(home).dark());
        QCOMPARE(window->color(), QColor(0xFFF4F3EE));

        shown->leave(); // Escape outside full screen
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 5000));
        QCOMPARE(pages->property("depth").toInt(), 1);
        QVERIFY(pages->property("currentItem").value<QQuickItem *>()->hasActiveFocus());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
