#include "platform/keepawake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace jel;

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

// The desktop's screen saver, as the session bus offers it; it remembers what it was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    struct Request {
        QString application;
        QString reason;
    };
    QList<Request> inhibited;
    QList<uint> released;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason) {
        inhibited.append({application, reason});
        return uint(inhibited.size());
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
    // Lets the test know it has seen everything sent before.
    void Ping() {}
};

// The screen saver speaks over a connection of its own, as another process would.
class ScreenSaverOnBus {
public:
    ScreenSaverOnBus()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("screensaver"))) {}
    ~ScreenSaverOnBus() {
        m_bus.unregisterService(service);
        m_bus.unregisterObject(path);
    }
    [[nodiscard]] bool start() {
        return m_bus.isConnected() &&
               m_bus.registerObject(path, &screenSaver, QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(service);
    }

    FakeScreenSaver screenSaver;

private:
    QDBusConnection m_bus;
};

// Waits for an answer from `service` on the player's connection. Calls from one connection arrive
// in order, so everything the player sent before has been seen by then.
bool roundTrip(const QString &service, const QString &path, const QString &interface,
               const QString &method) {
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(service, path, interface, method)));
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, 5000);
}

// Twice, because an answer the player gets can prompt one more call of its own.
bool settle(const QString &service, const QString &path, const QString &interface,
            const QString &method) {
    return roundTrip(service, path, interface, method) &&
           roundTrip(service, path, interface, method);
}

bool settleWithScreenSaver() {
    return settle(service, path, service, QStringLiteral("Ping"));
}

bool settleWithBus() {
    return settle(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
}

} // namespace

// Runs in a D-Bus session of its own (see the test command).
class TestKeepAwake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // The player says nothing about a screen saver, whatever it does.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    void asksTheScreenSaver_data() {
        // Steps: + starts, - stops, . waits for the screen saver's answers, x destroys.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QList<uint>>("released");

        QTest::newRow("started") << "+" << 1 << QList<uint>{};
        QTest::newRow("started, then stopped") << "+.-" << 1 << QList<uint>{1};
        QTest::newRow("stopped before the answer") << "+-" << 1 << QList<uint>{1};
        QTest::newRow("stopped and started before the answer") << "+-+" << 1 << QList<uint>{};
        QTest::newRow("started twice") << "++" << 1 << QList<uint>{};
        QTest::newRow("started twice, answered between") << "+.+" << 1 << QList<uint>{};
        QTest::newRow("stopped when idle") << "-" << 0 << QList<uint>{};
        QTest::newRow("started again") << "+.-.+" << 2 << QList<uint>{1};
        QTest::newRow("destroyed while started") << "+.x" << 1 << QList<uint>{1};
        QTest::newRow("destroyed before the answer") << "+x" << 1 << QList<uint>{1};
        QTest::newRow("destroyed after stopping") << "+.-x" << 1 << QList<uint>{1};
    }

    void asksTheScreenSaver() {
        QFETCH(QString, steps);
        QFETCH(int, requests);
        QFETCH(QList<uint>, released);

        ScreenSaverOnBus bus;
        QVERIFY(bus.start());
        auto awake = std::make_unique<KeepAwake>();
        for (const QChar step : steps) {
            if (step == u'+') awake->setActive(true);
            if (step == u'-') awake->setActive(false);
            if (step == u'.') QVERIFY(settleWithScreenSaver());
            if (step == u'x') awake.reset();
        }
        QVERIFY(settleWithScreenSaver());

        const FakeScreenSaver &screenSaver = bus.screenSaver;
        QCOMPARE(screenSaver.inhibited.size(), requests);
        for (const FakeScreenSaver::Request &request : screenSaver.inhibited) {
            QCOMPARE(request.application, u"JEL Player");
            QCOMPARE(request.reason, u"Playing video");
        }
        QCOMPARE(screenSaver.released, released);
        if (awake) QCOMPARE(awake->active(), steps.endsWith(u'+'));
    }

    void doesWithoutAScreenSaver_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("no screen saver on the bus") << true;
        QTest::newRow("no bus") << false;
    }

    void doesWithoutAScreenSaver() {
        QFETCH(bool, connected);

        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        auto awake = std::make_unique<KeepAwake>(connected ? QDBusConnection::sessionBus() : none);
        awake->setActive(true);
        QVERIFY(settleWithBus());
        QVERIFY(awake->active());
        awake->setActive(false);
        QVERIFY(!awake->active());

        // One that turns up later is asked the next time.
        ScreenSaverOnBus bus;
        QVERIFY(bus.start());
        awake->setActive(true);
        awake.reset();
        QVERIFY(settleWithScreenSaver());
        QCOMPARE(bus.screenSaver.inhibited.size(), connected ? 1 : 0);
        QCOMPARE(bus.screenSaver.released, connected ? QList<uint>{1} : QList<uint>{});
    }
};

QTEST_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"
