// The whole road as a person takes it, with the real programs: the demo account on loopback
// and jel-player on a desktop of its own, driven by key presses alone. The player says where
// the keyboard focus is (JEL_LOG_FOCUS), as a screen reader would; the test waits for each
// name it expects, and the screen of a failing step is kept under JEL_ARTEFACTS.

#include "fakeprovider.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// A program whose output is read line by line as it comes.
class Program {
public:
    // Starts the program and returns at once, without waiting for it to run. A program that cannot
    // start ends up as not running, so the first waitFor gives up early instead of using its whole
    // bound.
    Program(const QString &name, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
        // Standard error joins standard output, so a line is found whichever of the two the
        // program wrote it to.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(JEL_PROGRAMS "/") + name, arguments);
    }
    ~Program() {
        // QFAIL and QVERIFY2 leave a test in the middle, with programs still running. Killing them
        // here keeps a failed step from leaving a player on the desktop that would take the next
        // test's keys.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Gives the program `input` on its standard input, which then ends.
    void send(const QByteArray &input) {
        m_process.write(input);
        // Closing the channel gives the program its end of file; a reader of /dev/stdin that reads
        // to the end would otherwise wait for more.
        m_process.closeWriteChannel();
    }
    // Looks at everything said from the start again.
    void rewind() { m_seen = 0; }
    // Forgets what was said so far: the next wait looks only at what comes after.
    void mark() {
        // Takes in what the process has already delivered first, or lines from before the mark
        // would count as new ones.
        read();
        m_seen = m_lines.size();
    }
    // The first line from the mark on that matches, or nothing once `bound` passed or the
    // program ended.
    std::optional<QRegularExpressionMatch> waitFor(const QRegularExpression &pattern,
                                                   std::chrono::milliseconds bound = 20s) {
        QElapsedTimer timer;
        timer.start();
        // Each round searches before it looks at the clock or the process. A bound of 0 s
        // therefore still searches everything from the mark on, and the last output of a program
        // that has ended is still found.
        for (;;) {
            read();
            for (; m_seen < m_lines.size(); ++m_seen) {
                const QRegularExpressionMatch match = pattern.match(m_lines.at(m_seen));
                if (match.hasMatch()) {
                    // Steps past the matching line, so the next wait starts after it and the same
                    // line cannot match twice. Lines that do not match are passed over too, which
                    // is why a caller that wants an earlier line calls rewind() first.
                    ++m_seen;
                    return match;
                }
            }
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > bound.count())
                return std::nullopt;
            // Runs the event loop while it waits; that is how QProcess gets to collect output and
            // to notice the end of the program.
            QTest::qWait(50);
        }
    }
    // Ends within `bound` with exit code 0.
    bool endsWell(std::chrono::milliseconds bound = 20s) {
        QElapsedTimer timer;
        timer.start();
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < bound.count())
            QTest::qWait(50);
        // Collects what the program said while ending, so that lastLines() and a later rewind()
        // include it.
        read();
        // The exit code has a meaning only after a normal exit, so a crash is ruled out before the
        // code is compared.
        return m_process.state() == QProcess::NotRunning &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // With fewer than 12 lines the start is negative, and mid() then gives the whole list.
    [[nodiscard]] QString lastLines() const { return m_lines.mid(m_lines.size() - 12).join(u'\n'); }

private:
    // Moves whole lines from the process to m_lines. Output comes in pieces of any size: after
    // "Focus: but" nothing is added until the rest and its line break arrive, so a pattern is not
    // tried on half a line.
    void read() {
        m_pending += QString::fromUtf8(m_process.readAll());
        qsizetype end;
        while ((end = m_pending.indexOf(u'\n')) >= 0) {
            m_lines.append(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QStringList m_lines;
    QString m_pending;
    // Index of the first line not yet looked at, from 0 to m_lines.size(). read() only appends, so
    // the index stays valid as output comes in.
    qsizetype m_seen = 0;
};

// Blocks until xdotool has ended, so calls reach the desktop in order. The keys go to whichever
// window has the focus there, not to a given Program.
void xdotool(const QStringList &arguments) {
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// Presses the keys one after the other, each once the program had a moment to answer the last.
void press(const QString &keys) {
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        // Modifiers still held down are lifted for the press, so that they do not turn a plain key
        // into a shortcut.
        xdotool({"key", "--clearmodifiers", key});
        QTest::qWait(200);
    }
}

void type(const QString &text) {
    xdotool({"type", "--delay", "15", text});
}

// Window 0 stands for the whole screen, so the picture shows the player as the desktop displays
// it. The fixed format makes two screens comparable pixel by pixel.
QImage screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The share of the pixels in the middle of the screen that differ between two screens.
double changed(const QImage &a, const QImage &b) {
    // On a screen of 1000 by 800 this is the 600 by 400 pixels from (200, 200) on, which leaves
    // the edges out of the comparison. Both images must have the same size, as b is read at
    // positions worked out from a.
    const QRect middle(a.width() / 5, a.height() / 4, a.width() * 3 / 5, a.height() / 2);
    qint64 differing = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The three channel differences are added up, so slight noise does not count: 8 in
            // each channel makes 24 and is ignored, while 9, 8 and 8 make 25 and count.
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                24)
                ++differing;
        }
    }
    return double(differing) / double(middle.width() * middle.height());
}

// Whether the picture moves: the middle of the screen changes from one look to the next
// within 30 s.
bool pictureMoves() {
    QElapsedTimer playing;
    playing.start();
    double moved = 0;
    // Each look is compared with the one before it, about 700 ms earlier, and the loop stops at
    // the first change of 2 %. On a screen of 1000 by 800 that is 4,800 of the 240,000 pixels in
    // the middle. A still picture uses up the 30 s and gives false.
    for (QImage before = screen(); moved < 0.02 && playing.elapsed() < 30'000;) {
        QTest::qWait(700);
        const QImage after = screen();
        moved = changed(before, after);
        before = after;
    }
    return moved >= 0.02;
}

// `what` is a regular expression, so brackets in a name need escaping, and alternatives need a
// group to stay behind the "Focus: " prefix. The end is open: "listitem: Fran" matches any list
// item whose name begins that way.
QRegularExpression focus(const QString &what) {
    return QRegularExpression(QStringLiteral("^Focus: ") + what);
}

// The player on the test's desktop, saying where the keyboard focus goes, in the profile
// named, or the default one.
QProcessEnvironment playerEnvironment(const QString &profile = {}) {
    // Starts from the test's own environment, then removes what must not leak into the player: a
    // JEL_PROFILE set outside would replace the default profile, and QT_QPA_PLATFORM could keep
    // the window off the desktop that xdotool and screen() work on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JEL_LOG_FOCUS"), QStringLiteral("1"));
    if (profile.isEmpty())
        environment.remove(QStringLiteral("JEL_PROFILE"));
    else
        environment.insert(QStringLiteral("JEL_PROFILE"), profile);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

} // namespace

// Waits for what `player` says next to match; a failure names the step and keeps its screen.
#define EXPECT(player, pattern, bound, what)                                                       \
    do {                                                                                           \
        if (!(player).waitFor(pattern, bound)) QFAIL(qPrintable(failed(what, player)));            \
    } while (false)
// Presses `keys`, then waits as EXPECT does for what they lead to.
#define AFTER(player, keys, pattern, bound, what)                                                  \
    do {                                                                                           \
        (player).mark();                                                                           \
        press(keys);                                                                               \
        EXPECT(player, pattern, bound, what);                                                      \
    } while (false)
// Closes the player with Alt+F4 and requires exit code 0. Like the two macros above it has to be a
// macro, because QFAIL returns from the function it stands in; inside a helper it would leave the
// helper and let the test go on.
#define ENDS_WELL(player)                                                                          \
    do {                                                                                           \
        press("alt+F4");                                                                           \
        if (!(player).endsWell()) QFAIL(qPrintable(failed("it did not end well", player)));        \
    } while (false)

// Each test starts its own programs. The first uses the default profile and the others a named one
// each, so a playlist saved by one test does not change the first page another expects. The step
// name is shared state: step() sets it and failed() uses it for the message and the file name.
class TestEndToEnd : public QObject {
    Q_OBJECT

    QString m_step;

    // Names the step now running; a failure names it and keeps its screen.
    void step(const QString &name) {
        m_step = name;
        qInfo().noquote() << "Step:" << name;
    }
    QString failed(const QString &what, const Program &player) {
        QDir().mkpath(QStringLiteral(JEL_ARTEFACTS));
        // Every run of characters other than small letters and digits becomes one hyphen: "ctrl+q
        // quits" is kept as ctrl-q-quits.png. The name is copied first because replace() changes
        // the string it is called on.
        const QString shot =
            QStringLiteral(JEL_ARTEFACTS "/%1.png")
                .arg(QString(m_step).replace(QRegularExpression("[^a-z0-9]+"), "-"));
        screen().save(shot);
        return QStringLiteral("Step \"%1\": %2\nScreen: %3\nThe player's last lines:\n%4")
            .arg(m_step, what, shot, player.lastLines());
    }

private Q_SLOTS:
    void aUserConnectsWatchesAndComesBack() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "xdotool is missing (scripts/setup installs it)");
        // The test saves a playlist in the default profile and expects to find none at the start,
        // so it refuses to run in a home outside the temporary directory.
        QVERIFY2(qEnvironmentVariable("HOME").startsWith(QDir::tempPath()),
                 "Runs only in a home of its own (scripts/with-keyring)");

        step(QStringLiteral("the demo account starts"));
        // Declared before the players, so it is destroyed after them and the account stays up for
        // both starts. Port 0 leaves the choice of port to the system; the address is therefore
        // taken from the "ready at" line.
        Program demo(QStringLiteral("jel-demo"),
                     {"--port", "0", "--media", QStringLiteral(JEL_DEMO_MEDIA)});
        const auto ready =
            demo.waitFor(QRegularExpression("ready at (http://127.0.0.1:[0-9]+)"), 180s);
        QVERIFY2(ready, qPrintable(m_step + ": " + demo.lastLines()));
        const QString address = ready->captured(1);

        const QProcessEnvironment environment = playerEnvironment();

        {
            // The block limits this player's life: it has ended before the second start below
            // opens the same profile.
            Program player(QStringLiteral("jel-player"), {}, environment);
            step(QStringLiteral("an empty home offers to connect a playlist"));
            EXPECT(player, focus("button: Connect playlist"), 30s,
                   "\"Connect playlist\" has no focus");
            // The line about saved playlists may have come before the focus line, and the wait
            // above has then already passed it.
            player.rewind();
            EXPECT(player, QRegularExpression("0 saved playlist"), 10s, "the player has playlists");

            step(QStringLiteral("the dialog is filled and submitted"));
            AFTER(player, "Return", focus("editabletext: Playlist name"), 10s,
                  "the dialog did not open");
            press("shift+Tab Return Tab"); // a provider account
            type(QStringLiteral("Demo TV"));
            AFTER(player, "Tab", focus("editabletext: Server base URL"), 5s, "no address field");
            type(address);
            AFTER(player, "Tab", focus("editabletext: Username"), 5s, "no user name field");
            type(QStringLiteral("demo"));
            // The next field is not waited for by name; the text typed into it is put to use when
            // Return submits the dialog.
            press("Tab");
            type(QStringLiteral("demo"));
            AFTER(player, "Return", focus("button: Watch live TV"), 30s,
                  "the playlist did not connect");

            step(QStringLiteral("Live TV lists the channels with what is on"));
            // The \S asks for some text after the semicolon, so a channel listed without its
            // programme does not match.
            AFTER(player, "Return", focus("button: Harbour News 24; \\S"), 10s,
                  "the first channel with its programme has no focus");
            AFTER(player, "Down", focus("button: World Report; \\S"), 5s,
                  "no second channel with its programme");
            press("Up");

            step(QStringLiteral("the channel becomes a favourite"));
            AFTER(player, "Right Right", focus("button: Add favorite"), 5s,
                  "no \"Add favorite\" beside the channel");
            // Nothing is waited for here. The second start checks the result when it expects "1
            // favourite(s)".
            press("Return");

            step(QStringLiteral("the channel plays"));
            AFTER(player, "Left", focus("button: Watch channel"), 5s, "no \"Watch channel\"");
            press("Return");
            if (!pictureMoves()) QFAIL(qPrintable(failed("the picture does not move", player)));

            step(QStringLiteral("the next channel plays, and back lands on it"));
            // The change of channel is proved afterwards: the list was left on Harbour News 24, so
            // finding the focus on World Report means the player moved on by one.
            press("Right");
            AFTER(player, "Escape", focus("button: Watch channel"), 10s,
                  "Escape did not close the player");
            AFTER(player, "Left", focus("button: World Report; \\S"), 5s,
                  "the list is not on the channel watched last");

            step(QStringLiteral("a movie's details open"));
            AFTER(player, "Left Left Down", focus("listitem: Movies"), 5s,
                  "the side rail's \"Movies\" has no focus");
            AFTER(player, "Return Right Right", focus("button: Open The Quiet Harbour"), 10s,
                  "the first movie has no focus");
            AFTER(player, "Return", focus("button: Play movie"), 10s,
                  "the details page did not open");

            step(QStringLiteral("the movie plays for a while"));
            // Either label will do, as it depends on whether the movie is already playing when the
            // button gets the focus.
            AFTER(player, "Return", focus("button: (Play|Pause)"), 10s, "the movie did not open");

            step(QStringLiteral("the audio tracks are chosen by keys"));
            AFTER(player, "Tab Tab", focus("button: Audio"), 5s, "no \"Audio\" button");
            AFTER(player, "Return", focus("listitem: English \\(checked\\)"), 10s,
                  "the track dialog does not open on the track that plays");
            AFTER(player, "Down", focus("listitem: Fran"), 5s, "Down does not walk the tracks");
            AFTER(player, "Escape", focus("button: Audio"), 5s,
                  "the keyboard does not come back to \"Audio\"");
            // Lets the movie run so that there is a position to keep. Either label is accepted
            // after Escape, but the second start insists on "1 to continue" and later on "Resume".
            QTest::qWait(12'000);
            AFTER(player, "Escape", focus("button: (Play movie|Resume)"), 10s,
                  "Escape did not close the movie");

            step(QStringLiteral("the player quits"));
            ENDS_WELL(player);
        }

        step(QStringLiteral(
            "a second start, in a narrow window, restores the playlist, the favourite and the "
            "position"));
        Program player(QStringLiteral("jel-player"), {"-geometry", "640x800+0+0"}, environment);
        // The counts come from the first start: one playlist connected, one channel marked and one
        // movie left part of the way. The 17 items are what the demo account offers, so a change
        // to its contents changes this number.
        EXPECT(player,
               QRegularExpression("1 saved playlist\\(s\\); \"Demo TV\" has 17 item\\(s\\); 1 "
                                  "favourite\\(s\\); 1 to continue"),
               30s, "the playlist, favourite or position was not restored");
        player.rewind();
        EXPECT(player, focus("button: Watch live TV"), 10s, "the home page has no focus");

        step(QStringLiteral("the narrow window's menu is used by arrows"));
        AFTER(player, "Up Up", focus("button: Open menu"), 5s, "the menu button is not reached");
        AFTER(player, "Return", focus("listitem: Home"), 10s, "the menu does not open on Home");
        AFTER(player, "Down Down", focus("listitem: Movies"), 5s, "Down does not walk the menu");
        AFTER(player, "Return", focus("button: Open The Quiet Harbour"), 10s,
              "the movies page does not have the keyboard");
        AFTER(player, "Return", focus("button: Resume"), 10s, "the movie does not offer to resume");
        press("Escape");
        ENDS_WELL(player);
    }

    // Ctrl+Q ends the player from its first page.
    void controlQQuits() {
        step(QStringLiteral("the player shows its first page"));
        Program player(QStringLiteral("jel-player"), {}, playerEnvironment(QStringLiteral("quit")));
        EXPECT(player, focus("button: Connect playlist"), 30s, "\"Connect playlist\" has no focus");
        step(QStringLiteral("ctrl+q quits"));
        press("ctrl+q");
        // Calls endsWell() directly, as ENDS_WELL would press Alt+F4 and hide a Ctrl+Q that did
        // nothing.
        if (!player.endsWell()) QFAIL(qPrintable(failed("Ctrl+Q did not end it well", player)));
    }

    // The appearance page's theme choices are reached by arrows and named as radio buttons;
    // choosing one keeps the keyboard on it.
    void appearanceByKeys() {
        step(QStringLiteral("the player shows its first page"));
        Program player(QStringLiteral("jel-player"), {},
                       playerEnvironment(QStringLiteral("appearance")));
        EXPECT(player, focus("button: Connect playlist"), 30s, "\"Connect playlist\" has no focus");
        step(QStringLiteral("the rail leads to Appearance"));
        AFTER(player, "Left", focus("listitem: Home"), 5s, "the rail is not reached");
        // Seven presses lead from Home to the eighth entry, so an entry added to the rail above
        // Appearance changes the count. The focus lines of the entries between are passed over by
        // the wait.
        AFTER(player, "Down Down Down Down Down Down Down", focus("listitem: Appearance"), 5s,
              "no \"Appearance\" in the rail");
        press("Return");
        AFTER(player, "Right", focus("radiobutton: Light"), 5s, "the themes are not named");
        step(QStringLiteral("Dark is chosen and keeps the keyboard"));
        AFTER(player, "Right", focus("radiobutton: Dark"), 5s, "no \"Dark\"");
        player.mark();
        press("Return");
        // Gives the new theme time to take effect, so that the Down that follows tests where the
        // keyboard is after the change and not during it.
        QTest::qWait(1000);
        AFTER(player, "Down", focus("radiobutton: Plain"), 5s,
              "the keyboard did not stay on the page after choosing Dark");
        ENDS_WELL(player);
    }

    // A programme that already aired is found in the guide by arrows, plays from the account's
    // archive, and the viewer goes back to live.
    void catchUpByKeys() {
        step(QStringLiteral("the demo account is saved"));
        Program demo(QStringLiteral("jel-demo"),
                     {"--port", "0", "--media", QStringLiteral(JEL_DEMO_MEDIA)});
        const auto ready =
            demo.waitFor(QRegularExpression("ready at (http://127.0.0.1:[0-9]+)"), 180s);
        QVERIFY2(ready, qPrintable(m_step + ": " + demo.lastLines()));
        const QProcessEnvironment environment = playerEnvironment(QStringLiteral("catchup"));
        // Saves the playlist without the dialog. It runs in the same profile as the player below
        // and must have ended before that starts, or the player could open without the playlist.
        Program adding(QStringLiteral("jel-inspect"),
                       {QStringLiteral("add-source"), QStringLiteral("/dev/stdin")}, environment);
        adding.send(R"({"name":"Demo TV","kind":"xtream","url":")" + ready->captured(1).toUtf8() +
                    R"(","username":"demo","password":"demo"})");
        QVERIFY2(adding.endsWell(), qPrintable(adding.lastLines()));

        step(QStringLiteral("the guide opens on what is on now"));
        Program player(QStringLiteral("jel-player"), {}, environment);
        EXPECT(player, focus("button: Watch live TV"), 30s, "the home page has no focus");
        AFTER(player, "Left", focus("listitem: Home"), 5s, "the rail is not reached");
        AFTER(player, "Down Down Down Down Down", focus("listitem: TV guide"), 5s,
              "no \"TV guide\" in the rail");
        // The leading .* lets any role and programme title stand before the channel, since the
        // title depends on the time of the run.
        AFTER(player, "Return Right Right", focus(".*Harbour News 24, on now"), 10s,
              "the guide is not on what is on now");

        step(QStringLiteral("the programme before it plays from the archive"));
        AFTER(player, "Left", focus(".*Harbour News 24, ended, can be watched again"), 5s,
              "the programme before is not marked to watch again");
        AFTER(player, "Return", focus("button: (Play|Pause)"), 15s, "the programme did not open");
        if (!pictureMoves()) QFAIL(qPrintable(failed("the programme does not play", player)));

        step(QStringLiteral("back to live"));
        AFTER(player, "Tab Tab", focus("button: Back to live"), 5s, "no \"Back to live\"");
        // Return goes back to live, and the two Tabs then look for the button that live offers in
        // place of "Back to live".
        AFTER(player, "Return Tab Tab", focus("button: Start over"), 15s,
              "live does not offer to start over");

        step(QStringLiteral("back to the guide"));
        AFTER(player, "Escape", focus(".*Harbour News 24, ended"), 10s,
              "Escape did not return to the guide");
        ENDS_WELL(player);
    }

    // With JEL_LOG_STARTUP=1 the player says once when it first draws its saved playlist, and
    // goes on and ends as without.
    void startupLogSaysItOnce() {
        jel::test::FakeProvider server;
        jel::test::Response list;
        // One channel is enough: the test lists it but does not play it, so its address need not
        // answer.
        list.body = "#EXTM3U\n#EXTINF:-1,News\nhttp://127.0.0.1:9/live/1.ts\n";
        server.route(QStringLiteral("/list.m3u"), list);
        QProcessEnvironment environment = playerEnvironment(QStringLiteral("startup-log"));

        step(QStringLiteral("a playlist is saved"));
        Program adding(QStringLiteral("jel-inspect"),
                       {QStringLiteral("add-source"), QStringLiteral("/dev/stdin")}, environment);
        adding.send(R"({"name":"List","kind":"m3u","url":")" + server.base().toUtf8() +
                    R"(/list.m3u"})");
        QVERIFY2(adding.endsWell(), qPrintable(adding.lastLines()));

        step(QStringLiteral("the player starts with it"));
        // Set after jel-inspect was given its copy of the environment, so the player alone runs
        // with it.
        environment.insert(QStringLiteral("JEL_LOG_STARTUP"), QStringLiteral("1"));
        Program player(QStringLiteral("jel-player"), {}, environment);
        const QRegularExpression withPlaylist(
            QStringLiteral("^JEL Player: first frame with the playlist$"));
        EXPECT(player, withPlaylist, 30s, "it did not say when it drew the playlist");
        // The home page may take the focus before or after the first frame is reported, so the
        // search starts again from the first line.
        player.rewind();
        EXPECT(player, focus("button: Watch live TV"), 10s, "the home page has no focus");
        AFTER(player, "Return", focus("button: News"), 10s, "Live TV does not list the channel");

        step(QStringLiteral("it quits, having said so once"));
        ENDS_WELL(player);
        // The player has ended and all its output has been read, so bounds of 0 s suffice. The
        // first wait finds the line and steps past it; a match in the second wait is therefore a
        // repeat.
        player.rewind();
        EXPECT(player, withPlaylist, 0s, "the line is gone");
        if (player.waitFor(withPlaylist, 0s)) QFAIL(qPrintable(failed("it said so twice", player)));
    }
};

// Supplies a main() with the GUI application object that screen() needs, and runs the private
// slots in the order they are declared.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
