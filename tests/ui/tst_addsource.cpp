/*
 * Tests the form for adding a playlist against a loopback server and in-memory stores. Each test
 * builds its own Setup, sets the form's fields as properties and, except for the label test,
 * submits. The field checks answer within submit(), while loading goes on in the event loop, so
 * the tests read messages and the busy state at once but wait with the QTRY macros for the
 * outcome. A submission that succeeds emits finished; one that fails ends busy without it and
 * leaves its reason in failure().
 */
#include "addsourceform.h"
#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "state/appstate.h"

#include <QSignalSpy>
#include <QTest>

using namespace jel;

namespace {

// A started application state without playlists, and a loopback server with an M3U playlist
// and a provider account "user" / "  pass ".
struct Setup {
    // Members are destroyed in reverse order, so the form goes before the application state it
    // points to, and the state before the stores and the server.
    test::FakeProvider server;
    test::MemoryApp stores;
    std::unique_ptr<AppState> app;
    AddSourceForm form;

    Setup() {
        test::Response list;
        list.body = "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1/one.ts\n";
        server.route(QStringLiteral("/list.m3u"), list);
        test::FakeAccount account;
        // The blanks belong to the password, so a test can tell a trimmed password from one kept
        // as typed.
        account.password = QStringLiteral("  pass ");
        account.answers.insert(QStringLiteral("get_live_streams"),
                               test::FakeAccount::json(R"([{"name":"One","stream_id":1}])"));
        server.serveAccount(account, QStringLiteral("/panel"));
        app = std::make_unique<AppState>(stores.stores());
        test::finish(app->initialize());
        // setProperty reports an unknown name only by returning false, which is not looked at here
        // or in fill(); a renamed property of the form has to be renamed in these strings too.
        form.setProperty("app", QVariant::fromValue(app.get()));
    }

    // Sets every field, so an argument left out clears what an earlier call entered.
    void fill(bool xtream, const QString &name, const QString &address,
              const QString &username = {}, const QString &password = {},
              const QString &guide = {}) {
        form.setProperty("xtream", xtream);
        form.setProperty("name", name);
        form.setProperty("address", address);
        form.setProperty("username", username);
        form.setProperty("password", password);
        form.setProperty("guide", guide);
    }

    // The messages in the order name, address, username, password, guide, which the `errors`
    // column of fieldChecks follows.
    [[nodiscard]] QStringList errors() const {
        return {form.nameError(), form.addressError(), form.usernameError(), form.passwordError(),
                form.guideError()};
    }
    [[nodiscard]] int playlistRequests() const {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [](const test::Request &r) { return r.path == u"/list.m3u"; }));
    }
};

const QString invalid = QStringLiteral("Enter a valid HTTP or HTTPS URL");

} // namespace

class TestAddSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The values of a row are matched to these columns by position, so a new column needs a value
    // at the same place in every row.
    void fieldChecks_data() {
        QTest::addColumn<bool>("xtream");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("guide");
        QTest::addColumn<QStringList>("errors");

        // No server is running yet when the rows are built, so they carry a placeholder that
        // fieldChecks replaces with the address of its own.
        const QString ok = QStringLiteral("{server}/list.m3u"); // the test's own server
        QTest::newRow("all empty, m3u")
            << false << ""
            << ""
            << ""
            << ""
            << "" << QStringList{"Give your playlist a name", invalid, "", "", ""};
        // A name or username of blanks counts as empty. The password here is truly empty, since
        // one of blanks would pass, as a later row shows.
        QTest::newRow("all empty, account: every message at once")
            << true << " "
            << ""
            << "  "
            << ""
            << ""
            << QStringList{"Give your playlist a name", invalid, "Enter your username",
                           "Enter your password", ""};
        QTest::newRow("hidden account fields are not checked")
            << false << "A" << ok << ""
            << ""
            << "" << QStringList{"", "", "", "", ""};
        QTest::newRow("password of blanks is a password") << true << "A" << ok << "u"
                                                          << "   "
                                                          << "" << QStringList{"", "", "", "", ""};
        QTest::newRow("not http") << false << "A"
                                  << "ftp://127.0.0.1/x"
                                  << ""
                                  << ""
                                  << "" << QStringList{"", invalid, "", "", ""};
        QTest::newRow("guide that is not an address")
            << false << "A" << ok << ""
            << ""
            << "guide.xml" << QStringList{"", "", "", "", invalid};
        QTest::newRow("guide of blanks is no guide") << false << "A" << ok << ""
                                                     << ""
                                                     << "   " << QStringList{"", "", "", "", ""};
    }
    void fieldChecks() {
        QFETCH(bool, xtream);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, guide);
        QFETCH(QStringList, errors);
        Setup s;
        address.replace(QStringLiteral("{server}"), s.server.base());
        // A guide check failing on an address that would load keeps it from loading.
        s.fill(xtream, name, address, username, password, guide);
        // A row that expects five empty messages is one the form must accept; this decides below
        // whether it should become busy and whether the server should see a request.
        const bool valid = errors == QStringList{"", "", "", "", ""};
        if (valid) s.stores.secrets->behaviour.failWrite = [](auto &&...) { return true; };
        s.form.submit();
        QCOMPARE(s.errors(), errors);
        // Read before the event loop runs again, so an accepted submission must be busy by the
        // time submit() returns.
        QCOMPARE(s.form.busy(), valid);
        for (const QString &error : errors)
            QVERIFY(!error.endsWith(u'.'));
        QTRY_VERIFY(!s.form.busy());
        // Only a submission that passes every check reaches the network.
        QCOMPARE(!s.server.requests().isEmpty(), valid);
    }

    void theAddressLabelFollowsTheKind() {
        Setup s;
        QCOMPARE(s.form.addressLabel(), QStringLiteral("M3U playlist URL"));
        s.form.setProperty("xtream", true);
        QCOMPARE(s.form.addressLabel(), QStringLiteral("Server base URL"));
    }

    void aValidPlaylistIsConnectedTrimmedAndTheDialogCloses() {
        Setup s;
        // The spy has to exist before submit(), or it could miss the signal.
        QSignalSpy finished(&s.form, &AddSourceForm::finished);
        s.fill(false, QStringLiteral("  Evening "), "  " + s.server.base() + "/list.m3u  ",
               QStringLiteral(" kept "), QStringLiteral(" also "), QStringLiteral("  "));
        s.form.submit();
        s.form.submit(); // a second press while busy does nothing
        QVERIFY(s.form.busy());
        QTRY_COMPARE(finished.size(), 1);
        // Two presses but a single request: the second did not start another load.
        QCOMPARE(s.playlistRequests(), 1);
        QCOMPARE(s.app->sources().size(), 1);
        const PlaylistSource saved = s.app->sources().first();
        QCOMPARE(saved.name, QStringLiteral("Evening"));
        QCOMPARE(saved.url, s.server.base() + "/list.m3u");
        QCOMPARE(saved.epgUrl, QString());
        // The hidden account fields go along, trimmed as usual.
        QCOMPARE(saved.username, QStringLiteral("kept"));
        // Unlike the username, the password keeps its blanks.
        QCOMPARE(saved.password, QStringLiteral(" also "));
        QCOMPARE(s.app->activeIndex(), 0);
        // One item, for the single entry in the served list.
        QCOMPARE(s.app->items()->size(), 1);
    }

    void anAccountKeepsItsPasswordAsTyped() {
        Setup s;
        QSignalSpy finished(&s.form, &AddSourceForm::finished);
        s.fill(true, QStringLiteral("Panel"), s.server.base() + "/panel", QStringLiteral(" user "),
               QStringLiteral("  pass "));
        s.form.submit();
        // Waits for either outcome, so a failed submission is caught by the next line at once
        // instead of after the full timeout.
        QTRY_VERIFY2(finished.size() == 1 || !s.form.busy(), qPrintable(s.form.failure()));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(s.app->sources().first().password, QStringLiteral("  pass "));
        QCOMPARE(s.app->sources().first().kind, SourceKind::xtream);
    }

    // Submits three times: an address the server has no route for, then an empty name that the
    // checks refuse, then a list that loads.
    void aFailureKeepsTheEntriesAndShowsWhy() {
        Setup s;
        QSignalSpy finished(&s.form, &AddSourceForm::finished);
        s.fill(false, QStringLiteral("Missing"), s.server.base() + "/missing.m3u");
        s.form.submit();
        QTRY_VERIFY(!s.form.busy());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(s.form.failure(), QStringLiteral("The provider is unavailable. Try again later."));
        QCOMPARE(s.form.property("name").toString(), QStringLiteral("Missing"));
        QVERIFY(s.app->sources().isEmpty());

        // The failure stays through a submission the checks refuse, and goes with the next.
        s.form.setProperty("name", QString());
        s.form.submit();
        QVERIFY(!s.form.failure().isEmpty());
        s.form.setProperty("name", QStringLiteral("List"));
        s.form.setProperty("address", s.server.base() + "/list.m3u");
        s.form.submit();
        // Checked right after submit(), so the old message must go when the new load starts, not
        // when it succeeds.
        QVERIFY(s.form.failure().isEmpty());
        QTRY_COMPARE(finished.size(), 1);
    }

    // Adding a playlist stops another load under way, which fails quietly: that form says why.
    void addingStopsALoadUnderWay() {
        Setup s;
        // The gate holds back the slow list's answer, so the first load is sure to be still under
        // way when the second form submits.
        auto gate = std::make_shared<test::Gate>();
        test::Response slow;
        slow.body = "#EXTM3U\n#EXTINF:-1,Two\nhttp://127.0.0.1/two.ts\n";
        slow.gate = gate;
        s.server.route(QStringLiteral("/slow.m3u"), slow);
        AddSourceForm first;
        first.setProperty("app", QVariant::fromValue(s.app.get()));
        first.setProperty("name", QStringLiteral("Slow"));
        first.setProperty("address", s.server.base() + "/slow.m3u");
        first.submit();
        QVERIFY(s.app->loading());

        QSignalSpy finished(&s.form, &AddSourceForm::finished);
        s.fill(false, QStringLiteral("List"), s.server.base() + "/list.m3u");
        s.form.submit();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(first.failure(), QStringLiteral("Loading cancelled."));
        QVERIFY(!s.app->error());
        // Opened only after the second form has finished, so the slow answer is released to a load
        // already cancelled. The list must still hold one playlist, the second form's.
        gate->open();
        QTRY_VERIFY(!s.app->loading());
        QCOMPARE(s.app->sources().size(), 1);
        QCOMPARE(s.app->sources().first().name, QStringLiteral("List"));
    }
};

// Runs the tests under a QCoreApplication, which gives the QTRY macros their event loop without
// needing a display. The .moc file is included below because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestAddSource)
#include "tst_addsource.moc"
