#include "platform/identity.h"

#include <QCoreApplication>
#include <QTest>

// The player's name decides where its keyring entries, preferences and data live; a profile
// gets its own, and a profile name can never lead outside them.
class TestIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void profilesHaveNamesOfTheirOwn_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("name"); // "" when the profile is refused
        QTest::newRow("none") << QByteArray() << "JEL Player";
        QTest::newRow("demo") << QByteArray("demo") << "JEL Player (demo)";
        QTest::newRow("dashes and digits") << QByteArray("work-2_b") << "JEL Player (work-2_b)";
        QTest::newRow("a folder above") << QByteArray("../x") << "";
        QTest::newRow("a path") << QByteArray("a/b") << "";
        QTest::newRow("blank") << QByteArray("a b") << "";
        QTest::newRow("too long") << QByteArray(33, 'a') << "";
    }
    void profilesHaveNamesOfTheirOwn() {
        QFETCH(QByteArray, profile);
        QFETCH(QString, name);
        if (profile.isNull())
            qunsetenv("JEL_PROFILE");
        else
            qputenv("JEL_PROFILE", profile);
        QCoreApplication::setApplicationName(QStringLiteral("unchanged"));
        const QString failure = jel::actAsThePlayer();
        QCOMPARE(failure.isEmpty(), !name.isEmpty());
        QCOMPARE(QCoreApplication::applicationName(),
                 name.isEmpty() ? QStringLiteral("unchanged") : name);
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("JEL"));
    }
};

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
