#include "platform/colorscheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

using namespace jel;

namespace {

// The desktop's settings portal, as the session bus offers it.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

    void change(uint value) {
        scheme = value;
        Q_EMIT SettingChanged("org.freedesktop.appearance", "color-scheme",
                              QDBusVariant(QVariant::fromValue(value)));
    }

public Q_SLOTS:
    // Portals answer with the value wrapped once more.
    QDBusVariant Read(const QString &group, const QString &key) {
        if (group != u"org.freedesktop.appearance" || key != u"color-scheme") return {};
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

} // namespace

// Runs in a D-Bus session of its own (see the test command).
class TestColorScheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheDesktopPortal() {
        // The portal speaks over a connection of its own, as another process would.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QVERIFY(bus.isConnected());
        FakePortal portal;
        portal.scheme = 1; // dark
        QVERIFY(bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                                   QDBusConnection::ExportAllSlots |
                                       QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService("org.freedesktop.portal.Desktop"));

        SystemColorScheme scheme;
        QVERIFY(QTest::qWaitFor([&] { return scheme.dark(); }, 5000));
        QSignalSpy spy(&scheme, &SystemColorScheme::darkChanged);
        portal.change(2); // light
        QVERIFY(QTest::qWaitFor([&] { return !scheme.dark(); }, 5000));
        QCOMPARE(spy.count(), 1);
        portal.change(1);
        QVERIFY(QTest::qWaitFor([&] { return scheme.dark(); }, 5000));
    }
};

QTEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
