/*
 * Checks the folder browser model against real files in a temporary directory. The tests that need
 * known content build a fresh folder tree, show it in a new browser, then move by opening rows,
 * going up or typing a path. They read the outcome from the model's rows, the current folder, the
 * keyboard row, the error text and the signal sent for a chosen image. Folder names are compared
 * in native separators, since that is the form the browser reports.
 */
#include "folderbrowser.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace jel;

namespace {

// A folder of sub-folders and files of every kind, hidden ones among them.
struct Folder {
    QTemporaryDir root;

    // Folders come first because opening a file for writing does not create its directory, and
    // beach.jpg goes inside Holidays.
    Folder() {
        for (const char *name : {"holidays 10", "Holidays", "holidays 2", ".cache", "Empty"})
            QDir(root.path()).mkpath(QString::fromUtf8(name));
        for (const char *name : {"a10.png", "b.JPG", "a2.png", "c.webp", "d.jpeg", "notes.txt",
                                 ".hidden.png", "e.gif", "Holidays/beach.jpg"})
            make(QString::fromUtf8(name));
    }
    // The content is a single "x" whatever the ending, so files listed as images here are
    // recognised without holding real picture data.
    void make(const QString &name) const {
        QFile file(root.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
    // An empty name stands for the root itself, which lets a data row leave its folder column
    // blank to mean "still in the starting folder".
    [[nodiscard]] QString path(const QString &name = {}) const {
        return name.isEmpty() ? root.path() : root.filePath(name);
    }
};

// Every row as "kind: name (what a screen reader hears)".
QStringList rows(const FolderBrowser &browser) {
    QStringList rows;
    for (int row = 0; row < browser.rowCount(); ++row) {
        const QModelIndex index = browser.index(row);
        rows.append(QStringLiteral("%1: %2 (%3)")
                        .arg(index.data(FolderBrowser::KindRole).toString(),
                             index.data(FolderBrowser::NameRole).toString(),
                             index.data(FolderBrowser::AccessibleNameRole).toString()));
    }
    return rows;
}

// Looks a row up by its displayed name, so tests need not hard-code positions that depend on
// sorting; -1 means the name is not listed.
int rowOf(const FolderBrowser &browser, const QString &name) {
    for (int row = 0; row < browser.rowCount(); ++row)
        if (browser.index(row).data(FolderBrowser::NameRole).toString() == name) return row;
    return -1;
}

} // namespace

class TestFolderBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsFoldersThenImages() {
        Folder folder;
        FolderBrowser browser;
        // Attached before the first show, so the tester also watches the model while it is being
        // filled.
        QAbstractItemModelTester tester(&browser);
        QVERIFY(browser.show(folder.path()));
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(folder.path()));
        // Folders and images are each sorted without regard to case and with numbers compared by
        // value: "holidays 2" comes before "holidays 10", and a2.png before a10.png. The ending's
        // case does not matter either, as b.JPG shows. The hidden entries, notes.txt and e.gif
        // must be absent.
        QCOMPARE(rows(browser), (QStringList{
                                    "parent: Parent folder (Parent folder)",
                                    "folder: Empty (Folder Empty)",
                                    "folder: Holidays (Folder Holidays)",
                                    "folder: holidays 2 (Folder holidays 2)",
                                    "folder: holidays 10 (Folder holidays 10)",
                                    "image: a2.png (Image a2.png)",
                                    "image: a10.png (Image a10.png)",
                                    "image: b.JPG (Image b.JPG)",
                                    "image: c.webp (Image c.webp)",
                                    "image: d.jpeg (Image d.jpeg)",
                                }));
        QCOMPARE(browser.keyRow(), 0);
    }

    void theTopHasNoParent() {
        FolderBrowser browser;
        QVERIFY(browser.show(QDir::rootPath()));
        QVERIFY(browser.rowCount() > 0);
        QVERIFY(browser.index(0).data(FolderBrowser::KindRole).toString() != u"parent");
        // Going up from the top must leave the folder as it was, so the name is kept for
        // comparison.
        const QString top = browser.folder();
        browser.goUp();
        QCOMPARE(browser.folder(), top);
    }

    // In and out of a folder: going up, the keyboard lands on the folder come from.
    void opensFoldersAndGoesUp() {
        Folder folder;
        FolderBrowser browser;
        QAbstractItemModelTester tester(&browser);
        QVERIFY(browser.show(folder.path()));
        QSignalSpy chosen(&browser, &FolderBrowser::chosen);
        // Taken before opening, because the rows are replaced when the folder changes. With the
        // parent row at 0 and Empty at 1, this is row 2, and the keyboard has to return to it
        // after going up.
        const int holidays = rowOf(browser, QStringLiteral("Holidays"));
        browser.open(holidays);
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(folder.path("Holidays")));
        QCOMPARE(rows(browser), (QStringList{"parent: Parent folder (Parent folder)",
                                             "image: beach.jpg (Image beach.jpg)"}));
        QCOMPARE(browser.keyRow(), 0);
        browser.goUp();
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(folder.path()));
        QCOMPARE(browser.keyRow(), holidays);
        // Row 0 is the parent row, so opening it leads up just as goUp does, here to the directory
        // that holds the temporary one.
        browser.open(0);
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(QFileInfo(folder.path()).path()));
        // Moving between folders must not count as choosing something.
        QCOMPARE(chosen.count(), 0);
    }

    void anImageIsChosen() {
        Folder folder;
        FolderBrowser browser;
        QVERIFY(browser.show(folder.path()));
        QSignalSpy chosen(&browser, &FolderBrowser::chosen);
        browser.open(rowOf(browser, QStringLiteral("c.webp")));
        QCOMPARE(chosen.count(), 1);
        // The signal carries the full path of the image, not just the name shown in the row.
        QCOMPARE(chosen.first().first().toString(), folder.path("c.webp"));
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(folder.path()));
    }

    void goesToATypedPath_data() {
        QTest::addColumn<QString>("typed"); // {} is the test's folder
        QTest::addColumn<QString>("shown"); // relative to the test's folder
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("error");

        QTest::newRow("a folder") << "{}/Holidays"
                                  << "Holidays"
                                  << ""
                                  << "";
        // A typed path without a leading slash is resolved against the folder on show, not against
        // the process's working directory.
        QTest::newRow("a folder from the one shown") << "Holidays"
                                                     << "Holidays"
                                                     << ""
                                                     << "";
        QTest::newRow("with spaces around") << "  {}/Empty "
                                            << "Empty"
                                            << ""
                                            << "";
        QTest::newRow("as an address") << "file://{}/Empty"
                                       << "Empty"
                                       << ""
                                       << "";
        // Typing an image chooses it without moving: the browser stays in the starting folder even
        // though the image lies in Holidays.
        QTest::newRow("an image") << "{}/Holidays/beach.jpg"
                                  << ""
                                  << "Holidays/beach.jpg"
                                  << "";
        QTest::newRow("an image from the one shown") << "d.jpeg"
                                                     << ""
                                                     << "d.jpeg"
                                                     << "";
        QTest::newRow("nothing there") << "{}/Nowhere"
                                       << ""
                                       << ""
                                       << "No such folder.";
        // The file exists, so the message differs from the one for a missing path.
        QTest::newRow("another file") << "{}/notes.txt"
                                      << ""
                                      << ""
                                      << "This is not a folder or an image.";
    }
    void goesToATypedPath() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QString, error);

        Folder folder;
        FolderBrowser browser;
        QVERIFY(browser.show(folder.path()));
        QSignalSpy choices(&browser, &FolderBrowser::chosen);
        // Only rows containing {} become absolute; "Holidays" and "d.jpeg" pass through unchanged
        // and stay relative.
        browser.goTo(typed.replace(QStringLiteral("{}"), folder.path()));
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(folder.path(shown)));
        QCOMPARE(choices.count(), chosen.isEmpty() ? 0 : 1);
        // The guard keeps first() from being called on an empty list when no choice is expected.
        if (!chosen.isEmpty()) QCOMPARE(choices.first().first().toString(), folder.path(chosen));
        QCOMPARE(browser.error(), error);
        // The next path that leads somewhere clears it.
        browser.goTo(folder.path("Empty"));
        QCOMPARE(browser.error(), QString());
    }

    // A new chooser starts in the pictures folder, or at home when there is none.
    void startsInThePicturesFolder() {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // On Linux the desktop's user directory settings live under this path and may name another
        // pictures folder, so it is pointed into the empty home as well.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        // A failing QCOMPARE returns from the function at once; the scope guard still puts the
        // variables back, so later tests do not inherit the temporary home.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });

        // Each check constructs a new browser because the starting folder is settled at
        // construction. Pictures does not exist yet, so the first one falls back to home.
        QCOMPARE(FolderBrowser().folder(), QDir::toNativeSeparators(home.path()));
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
        QCOMPARE(FolderBrowser().folder(),
                 QDir::toNativeSeparators(home.filePath(QStringLiteral("Pictures"))));
        // The "~" typed is that home too.
        FolderBrowser browser;
        // This browser starts in Pictures, which exists by now, so ending up at home proves that
        // "~" really moved it.
        browser.goTo(QStringLiteral("~"));
        QCOMPARE(browser.folder(), QDir::toNativeSeparators(home.path()));
    }
};

// Runs with a core application only, as the model is tested without any window.
QTEST_GUILESS_MAIN(TestFolderBrowser)
#include "tst_folderbrowser.moc"
