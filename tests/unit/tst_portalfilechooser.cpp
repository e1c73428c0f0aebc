/*
 * Runs PortalFileChooser against a fake desktop portal on a private D-Bus daemon. Player and
 * portal share this process but use separate connections, so their messages really cross the bus
 * and arrive only while the event loop runs. A call to openFile reaches FakeFileChooser::OpenFile,
 * which records it, exports a request object and answers with a Response signal on that object's
 * path; the chooser turns the signal into a FileChoice. Where a test sends the answer itself, it
 * first calls settle() so that the player has read everything sent before.
 */
#include "platform/portalfilechooser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace jel;

namespace {

// The real portal's well-known names, which the fake can claim because each test has a bus of its
// own.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A session bus of the test's own that starts no service by itself, so no portal of the
// machine's ever answers.
class PrivateBus {
public:
    // If the configuration can't be written, the address stays empty, and a test finds out when it
    // checks Portal::start().
    PrivateBus() {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) return;
        // No service folders: nothing is started on demand.
        config.write("<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:dir=" +
                     QFile::encodeName(m_folder.path()) +
                     "</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n");
        // Closing flushes the file, so the daemon reads it whole.
        config.close();
        // Keeps the daemon's warnings out of standard output, where the first line must be the
        // address.
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        // The daemon picks its own socket name in the folder, so the address has to be read back
        // from it. Without --nofork it would detach, and terminate() in the destructor would miss
        // it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(),
                        QStringLiteral("--print-address=1"), QStringLiteral("--nofork")});
        // Blocks until a full line is there, since a partial one would give a broken address. It
        // gives up when 10 seconds pass without output or the daemon exits.
        while (m_daemon.waitForReadyRead(10000) && !m_daemon.canReadLine()) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Qt keeps connections by name for the whole process. If they stayed, the next test asking
        // for "player" would be handed the old connection to a daemon that is gone.
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    // A connection of its own, as another process would have; the same one again by name.
    QDBusConnection connect(const QString &name) {
        if (!m_connections.contains(name)) m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    // Declared before the daemon, so the folder with the configuration and the socket is removed
    // after the process object is destroyed.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// "name: kind pattern, kind pattern" for the filter of the portal's that `filter` is at,
// (sa(us)).
QString described(const QDBusArgument &filter) {
    QString name;
    QStringList patterns;
    // The argument must be read in exactly the order it was sent, each begin matched by its end.
    // Reading moves the caller's own argument forward, so repeated calls step through an array of
    // filters.
    filter.beginStructure();
    filter >> name;
    filter.beginArray();
    while (!filter.atEnd()) {
        uint kind = 0;
        QString pattern;
        filter.beginStructure();
        filter >> kind >> pattern;
        filter.endStructure();
        patterns.append(QString::number(kind) + u' ' + pattern);
    }
    filter.endArray();
    filter.endStructure();
    return name + QStringLiteral(": ") + patterns.join(QStringLiteral(", "));
}

// An open chooser of the fake portal's; the player may close it.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    bool closed = false;

public Q_SLOTS:
    // The slot's name is the D-Bus method's name, hence the capital letter. It only notes the call
    // and sends no response.
    void Close() { closed = true; }
};

// The desktop portal's file chooser. It remembers what it was asked and answers as told:
// "chosen", "cancelled", "failed" (response 2), "nothing chosen", "early" (a choice sent
// before the call's own answer), "error" (the call fails), or "held" (the test answers).
// With `ownPath` it answers on a path of its own, as portals before the tokens did.
class FakeFileChooser : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // One OpenFile call as it arrived, with the path on which its response will be sent.
    struct Asked {
        QString sender;
        QString parentWindow;
        QString title;
        QVariantMap options;
        QString handle;
    };

    // Keeps the connection because most responses go out after the call has returned, when the
    // call's own D-Bus context is no longer available.
    explicit FakeFileChooser(const QDBusConnection &bus)
        : m_bus(bus) {}

    QString answer = QStringLiteral("chosen");
    bool ownPath = false;
    QString file = QStringLiteral("/home/viewer/Pictures/beach day.jpg");
    QList<Asked> asked;
    // Held by pointer because an exported object must keep its address while the list grows, and
    // must live on for a later Close.
    std::vector<std::unique_ptr<FakeRequest>> requests;

    // The answer to the last request, given now.
    void respond(uint code, const QVariantMap &results = {}) {
        // Needs at least one recorded call, as it answers on the path of the last one.
        QDBusMessage response = QDBusMessage::createSignal(
            asked.last().handle, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        response << code << results;
        m_bus.send(response);
    }

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString &parentWindow, const QString &title,
                             const QVariantMap &options) {
        // Returns before anything is recorded, so no request exists. Once the error reply is sent,
        // the returned path is ignored.
        if (answer == u"error") {
            sendErrorReply(QDBusError::NotSupported, QStringLiteral("No chooser here"));
            return {};
        }
        // Turns the caller's unique name into a path element, where colons and dots aren't
        // allowed: ":1.42" becomes "1_42".
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        // The usual path can be worked out by the caller beforehand from its name and token. The
        // other, such as ".../old/1" for the first call, is known only from the reply.
        const QString handle =
            ownPath ? QStringLiteral("/org/freedesktop/portal/desktop/request/old/%1")
                          .arg(asked.size() + 1)
                    : QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                          .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        asked.append({message().service(), parentWindow, title, options, handle});
        auto &request = requests.emplace_back(std::make_unique<FakeRequest>());
        // Exported before the reply goes out, so a Close sent as soon as the path is known finds
        // its object.
        m_bus.registerObject(handle, request.get(), QDBusConnection::ExportAllSlots);

        const QVariantMap chosen{
            {QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(file).toString()}}};
        // An early response is sent from inside the call and so precedes the reply on the bus. The
        // queued one waits for the event loop and follows it.
        if (answer == u"chosen" || answer == u"early") {
            if (answer == u"early")
                respond(0, chosen);
            else
                QMetaObject::invokeMethod(
                    this, [this, chosen] { respond(0, chosen); }, Qt::QueuedConnection);
        } else if (answer != u"held") {
            // "nothing chosen" falls through to 0, the code of a success, but with no uris in the
            // results.
            const uint code = answer == u"cancelled" ? 1 : answer == u"failed" ? 2 : 0;
            QMetaObject::invokeMethod(
                this, [this, code] { respond(code); }, Qt::QueuedConnection);
        }
        return QDBusObjectPath(handle);
    }
    // Lets the test know it has sent everything before.
    void Ping() {}

private:
    QDBusConnection m_bus;
};

// The portal, registered on a connection of its own.
struct Portal {
    explicit Portal(PrivateBus &bus)
        : connection(bus.connect(QStringLiteral("portal")))
        , chooser(connection) {}
    // The object is registered before the name, so the name never appears on the bus with nothing
    // behind it. Call this before the player asks for a file.
    [[nodiscard]] bool start() {
        return connection.isConnected() &&
               connection.registerObject(portalPath, &chooser, QDBusConnection::ExportAllSlots) &&
               connection.registerService(portalService);
    }

    QDBusConnection connection;
    FakeFileChooser chooser;
};

const FileRequest request{QStringLiteral("Choose a background image"),
                          QStringLiteral("Background images"),
                          {QStringLiteral("*.png"), QStringLiteral("*.jpg")},
                          QStringLiteral("/home/viewer/Pictures")};

// Lets a test start the chooser and go on: a QCoro task begins at once and keeps running when its
// Task object is dropped. An empty optional means that no answer has come yet, and the target must
// stay valid until then.
QCoro::Task<> keep(QCoro::Task<FileChoice> task, std::optional<FileChoice> *into) {
    *into = co_await std::move(task);
}

} // namespace

class TestPortalFileChooser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ownPath");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("path");

        const QString chosen = QStringLiteral("/home/viewer/Pictures/beach day.jpg");
        const int file = int(FileChoice::Outcome::chosen);
        const int cancelled = int(FileChoice::Outcome::cancelled);
        const int unavailable = int(FileChoice::Outcome::unavailable);
        QTest::newRow("a file") << "chosen" << false << file << chosen;
        QTest::newRow("a file, sent before the call's answer")
            << "early" << false << file << chosen;
        // Held, because the player can't listen on this path until it has read the reply. The test
        // sends the response itself once that is certain.
        QTest::newRow("a file, on the portal's own path") << "held" << true << file << chosen;
        QTest::newRow("cancelled") << "cancelled" << false << cancelled << QString();
        // A success without a file is treated as a cancelled choice, not as a missing portal.
        QTest::newRow("nothing chosen") << "nothing chosen" << false << cancelled << QString();
        QTest::newRow("ended otherwise") << "failed" << false << unavailable << QString();
        QTest::newRow("the call fails") << "error" << false << unavailable << QString();
    }
    void answers() {
        QFETCH(QString, answer);
        QFETCH(bool, ownPath);
        QFETCH(int, outcome);
        QFETCH(QString, path);

        PrivateBus bus;
        Portal portal(bus);
        QVERIFY(portal.start());
        portal.chooser.answer = answer;
        portal.chooser.ownPath = ownPath;
        PortalFileChooser chooser(bus.connect(QStringLiteral("player")));
        std::optional<FileChoice> choice;
        keep(chooser.openFile(request), &choice);
        if (answer == u"held") {
            // Only once the player has the path the portal gave.
            QVERIFY(QTest::qWaitFor([&] { return !portal.chooser.asked.isEmpty(); }, 10000));
            // A recorded call only shows that the portal was asked; the reply with the path may
            // still be on its way to the player.
            QVERIFY(settle(bus));
            portal.chooser.respond(
                0, {{QStringLiteral("uris"),
                     QStringList{QUrl::fromLocalFile(portal.chooser.file).toString()}}});
        }
        QVERIFY(QTest::qWaitFor([&] { return choice.has_value(); }, 10000));
        QCOMPARE(int(choice->outcome), outcome);
        QCOMPARE(choice->path, path);
    }

    // The request names the window (none), the title, the filter in force, the folder, and a
    // token that makes the path of the answer known before the call.
    void asksWhatItWasTold() {
        PrivateBus bus;
        Portal portal(bus);
        QVERIFY(portal.start());
        // Kept in a variable so that its unique name can be compared with the sender the portal
        // saw.
        QDBusConnection player = bus.connect(QStringLiteral("player"));
        PortalFileChooser chooser(player);
        std::optional<FileChoice> choice;
        keep(chooser.openFile(request), &choice);
        QVERIFY(QTest::qWaitFor([&] { return choice.has_value(); }, 10000));

        QCOMPARE(portal.chooser.asked.size(), 1);
        const FakeFileChooser::Asked &asked = portal.chooser.asked.first();
        QCOMPARE(asked.sender, player.baseService());
        QCOMPARE(asked.parentWindow, QString());
        QCOMPARE(asked.title, u"Choose a background image");
        QCOMPARE(asked.options.value(QStringLiteral("modal")), QVariant(true));
        // The path is 21 bytes long, and the 22nd is the closing zero the portal expects. The
        // explicit length keeps that zero in the comparison.
        QCOMPARE(asked.options.value(QStringLiteral("current_folder")).toByteArray(),
                 QByteArray("/home/viewer/Pictures\0", 22));
        const QString expected = QStringLiteral("Background images: 0 *.png, 0 *.jpg");
        QCOMPARE(
            described(asked.options.value(QStringLiteral("current_filter")).value<QDBusArgument>()),
            expected);
        // Nested D-Bus types arrive undecoded inside the options, so they are read by hand here.
        const auto filters = asked.options.value(QStringLiteral("filters")).value<QDBusArgument>();
        QStringList all;
        filters.beginArray();
        while (!filters.atEnd())
            all.append(described(filters));
        filters.endArray();
        QCOMPARE(all, QStringList{expected});
        const QString token = asked.options.value(QStringLiteral("handle_token")).toString();
        // The fake builds the path from the token, so an empty token would pass the next check
        // too.
        QVERIFY(!token.isEmpty());
        QVERIFY(asked.handle.endsWith(u'/' + token));
    }

    void withoutAPortal_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("no portal on the bus") << true;
        QTest::newRow("no bus") << false;
    }
    void withoutAPortal() {
        QFETCH(bool, connected);
        PrivateBus bus;
        // With the bus there, the call fails because nobody owns the portal's name and nothing can
        // be started for it. The other connection never opens; PrivateBus doesn't know its name,
        // so the test drops it itself at the end.
        const QDBusConnection player =
            connected ? bus.connect(QStringLiteral("player"))
                      : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                      QStringLiteral("none"));
        PortalFileChooser chooser(player);
        std::optional<FileChoice> choice;
        keep(chooser.openFile(request), &choice);
        QVERIFY(QTest::qWaitFor([&] { return choice.has_value(); }, 10000));
        QCOMPARE(int(choice->outcome), int(FileChoice::Outcome::unavailable));
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    // A chooser whose owner goes is closed at the portal, and the wait ends.
    void closesWhatItLeaves() {
        PrivateBus bus;
        Portal portal(bus);
        QVERIFY(portal.start());
        portal.chooser.answer = QStringLiteral("held");
        auto chooser = std::make_unique<PortalFileChooser>(bus.connect(QStringLiteral("player")));
        std::optional<FileChoice> choice;
        keep(chooser->openFile(request), &choice);
        QVERIFY(QTest::qWaitFor([&] { return !portal.chooser.asked.isEmpty(); }, 10000));
        // Makes sure the player has the reply and is waiting for the response when its owner goes
        // away.
        QVERIFY(settle(bus));
        chooser.reset();
        QVERIFY(QTest::qWaitFor([&] { return choice.has_value(); }, 10000));
        QCOMPARE(int(choice->outcome), int(FileChoice::Outcome::cancelled));
        // Close crosses the bus as a message of its own, so it can arrive after the choice has
        // ended.
        QVERIFY(QTest::qWaitFor([&] { return portal.chooser.requests.front()->closed; }, 10000));
    }

private:
    // Lets the player take in everything the portal sent it so far: the portal's answer to a
    // call of the player's comes after it. Twice, as an answer can prompt a call of its own.
    static bool settle(PrivateBus &bus) {
        // Must be the connection the chooser uses, which the same name returns: message order
        // holds only between the same two connections.
        QDBusConnection player = bus.connect(QStringLiteral("player"));
        for (int i = 0; i < 2; ++i) {
            QDBusPendingCallWatcher watcher(player.asyncCall(QDBusMessage::createMethodCall(
                portalService, portalPath, QStringLiteral("org.freedesktop.portal.FileChooser"),
                QStringLiteral("Ping"))));
            bool answered = false;
            // Also fires for an error reply, which serves as well, since only its place in the
            // order matters.
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished,
                             [&] { answered = true; });
            if (!QTest::qWaitFor([&] { return answered; }, 10000)) return false;
        }
        return true;
    }
};

// D-Bus needs an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPortalFileChooser)
#include "tst_portalfilechooser.moc"
