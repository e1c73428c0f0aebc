#include "appearancepage.h"
#include "memorystores.h"
#include "platform/picturesfolder.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace jel;

namespace {

// The desktop's file chooser as the test tells it to answer; "held" waits for `answer`.
struct DesktopChooser {
    FileChoice::Outcome outcome = FileChoice::Outcome::unavailable;
    QString path;
    bool held = false;
    QList<FileRequest> requests;
    std::shared_ptr<FileAnswer> waiting;

    QCoro::Task<FileChoice> ask(FileRequest request) {
        requests.append(request);
        if (!held) co_return FileChoice{outcome, path};
        waiting = std::make_shared<FileAnswer>();
        FileAnswer::Awaiter awaiter{waiting};
        const QString answer = co_await awaiter;
        co_return FileChoice{answer.isEmpty() ? FileChoice::Outcome::cancelled
                                              : FileChoice::Outcome::chosen,
                             answer};
    }
    void answer(const QString &path) { std::exchange(waiting, {})->give(path); }
};

// The page over a controller whose preferences live in memory; the file choosers are answered
// by the test, and by default the desktop has none.
struct Page {
    std::shared_ptr<test::MemoryPreferenceStore> preferences =
        std::make_shared<test::MemoryPreferenceStore>();
    QTemporaryDir folder;
    AppearanceController controller{preferences, [this] { return folder.path(); }};
    DesktopChooser desktop;
    AppearancePage page;
    QSignalSpy fileRequests{&page, &AppearancePage::fileRequested};
    QSignalSpy notices{&page, &AppearancePage::noticeRequested};

    Page() {
        page.setController(&controller);
        page.setDesktopChooser([this](FileRequest request) { return desktop.ask(request); });
    }
    ~Page() {
        (void)QTest::qWaitFor([this] { return !page.busy(); });
    }

    [[nodiscard]] int writes() const { return int(preferences->writes.size()); }
    void settle() { QTRY_VERIFY(!page.busy()); }

    // A picture file of `width` × `height` in the test's folder.
    QString picture(const QString &name, int width = 64, int height = 48) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = folder.filePath(name);
        image.save(path);
        return path;
    }
    // Chooses `path` through the page's own chooser, as the user would.
    void useImage(const QString &path) {
        page.chooseImage();
        QCOMPARE(fileRequests.count() > 0, true);
        page.answerFile(QUrl::fromLocalFile(path).toString());
        settle();
    }
};

} // namespace

class TestAppearancePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSelectedThemeAgainSavesNothing() {
        Page p;
        p.page.chooseTheme(1);
        QVERIFY(p.page.busy());
        p.settle();
        QCOMPARE(p.page.themeIndex(), 1);
        const int writes = p.writes();
        p.page.chooseTheme(1);
        QVERIFY(!p.page.busy());
        QCOMPARE(p.writes(), writes);
    }

    // The image card without an image opens the dialog; cancelling changes nothing and says
    // nothing; while the dialog is open, other choices are dropped.
    void aCancelledDialogChangesNothing() {
        Page p;
        p.page.chooseBackground(QStringLiteral("image"));
        QCOMPARE(p.fileRequests.count(), 1);
        QVERIFY(p.page.busy());
        p.page.chooseBackground(QStringLiteral("gradient"));
        p.page.chooseTheme(1);
        p.page.answerFile(QString());
        p.settle();
        QCOMPARE(p.writes(), 0);
        QCOMPARE(p.notices.count(), 0);
        QCOMPARE(p.page.background(), QStringLiteral("plain"));
        QCOMPARE(p.page.imageButtonText(), QStringLiteral("Choose an image"));
    }

    void anImageChosenEarlierComesBackWithoutADialog() {
        Page p;
        p.useImage(p.picture(QStringLiteral("sea.png")));
        QCOMPARE(p.page.background(), QStringLiteral("image"));
        QVERIFY(p.page.overlayShown());
        QCOMPARE(p.page.imageButtonText(), QStringLiteral("Change image"));
        QCOMPARE(p.page.imageUrl(), QUrl::fromLocalFile(p.controller.imagePath()));
        p.page.chooseBackground(QStringLiteral("gradient"));
        p.settle();
        QVERIFY(!p.page.overlayShown());
        p.page.chooseBackground(QStringLiteral("image"));
        p.settle();
        QCOMPARE(p.fileRequests.count(), 1);
        QCOMPARE(p.page.background(), QStringLiteral("image"));
        // Removing the image in force goes back to plain, without the overlay section.
        p.page.removeImage();
        p.settle();
        QCOMPARE(p.page.background(), QStringLiteral("plain"));
        QVERIFY(!p.page.overlayShown());
        QCOMPARE(p.page.imagePath(), QString());
    }

    // Dragging shows every value without saving; the release saves once, and then the
    // slider shows the saved value.
    void theOverlayIsSavedOnRelease() {
        Page p;
        QCOMPARE(p.page.dimLabel(), QStringLiteral("65%"));
        const int writes = p.writes();
        for (const double value : {0.7, 0.75, 0.8}) {
            p.page.dragDim(value);
            QCOMPARE(p.page.dimLabel(), QString::number(qRound(value * 100)) + "%");
        }
        QCOMPARE(p.writes(), writes);
        p.page.releaseDim(0.8);
        QVERIFY(p.page.dimPreview().has_value());
        p.settle();
        QCOMPARE(p.writes(), writes + 1);
        QVERIFY(!p.page.dimPreview().has_value());
        QCOMPARE(p.controller.dim(), 0.8);
        QCOMPARE(p.page.dimLabel(), QStringLiteral("80%"));
    }

    void failuresBecomeOneNotice_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("notice");
        QTest::newRow("too large") << "large"
                                   << "Choose an image smaller than 12 MB.";
        QTest::newRow("not a picture")
            << "text"
            << "This image could not be opened. Try a JPG, PNG, or WebP.";
        QTest::newRow("store fails") << "store"
                                     << "Could not save this appearance. Please try again.";
        QTest::newRow("file gone") << "gone"
                                   << "Could not save this appearance. Please try again.";
    }
    void failuresBecomeOneNotice() {
        QFETCH(QString, failure);
        Page p;
        QString path = p.folder.filePath(QStringLiteral("chosen.png"));
        if (failure == "large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(AppearanceController::largestImageFile + 1));
        } else if (failure == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        } else if (failure == "store") {
            path = p.picture(QStringLiteral("chosen.png"));
            p.preferences->behaviour.failWrite = [](const QString &, const QVariant &) {
                return true;
            };
        }
        p.page.dragDim(0.5);
        p.useImage(path);
        QCOMPARE(p.notices.count(), 1);
        QTEST(p.notices.first().first().toString(), "notice");
        // The settings are as they were, and the slider shows them again.
        QCOMPARE(p.page.background(), QStringLiteral("plain"));
        QVERIFY(!p.page.dimPreview().has_value());
    }

    // The desktop's chooser comes first: the page's own is not asked when it answers.
    void theDesktopChooserComesFirst() {
        Page p;
        p.desktop.outcome = FileChoice::Outcome::chosen;
        p.desktop.path = p.picture(QStringLiteral("sea.png"));
        p.page.chooseImage();
        p.settle();
        QCOMPARE(p.fileRequests.count(), 0);
        QCOMPARE(p.page.background(), QStringLiteral("image"));
        QCOMPARE(p.desktop.requests.size(), 1);
        const FileRequest &asked = p.desktop.requests.first();
        QCOMPARE(asked.title, u"Choose a background image");
        QCOMPARE(asked.filterName, u"Background images");
        QCOMPARE(asked.patterns, (QStringList{"*.png", "*.jpg", "*.jpeg", "*.webp"}));
        QCOMPARE(asked.folder, picturesFolder());
    }

    void aCancelAtTheDesktopChangesNothing() {
        Page p;
        p.desktop.outcome = FileChoice::Outcome::cancelled;
        p.page.chooseBackground(QStringLiteral("image"));
        p.settle();
        QCOMPARE(p.fileRequests.count(), 0);
        QCOMPARE(p.writes(), 0);
        QCOMPARE(p.notices.count(), 0);
        QCOMPARE(p.page.background(), QStringLiteral("plain"));
    }

    // While the desktop's chooser is open the page is busy; an answer that comes after the
    // page has gone touches nothing.
    void aPageLeftWithTheDesktopChooserOpen() {
        Page p;
        p.desktop.held = true;
        auto *page = new AppearancePage;
        page->setController(&p.controller);
        page->setDesktopChooser([&](FileRequest request) { return p.desktop.ask(request); });
        page->chooseImage();
        QVERIFY(page->busy());
        page->chooseTheme(1);
        delete page;
        p.desktop.answer(p.picture(QStringLiteral("late.png")));
        // An image taken in would have been copied on a worker into a folder of its own.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(QDir(p.folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(p.preferences->writes.isEmpty());
    }

    // A page left while its own chooser is open ends the operation without touching anything.
    void aPageLeftWithTheDialogOpen() {
        auto preferences = std::make_shared<test::MemoryPreferenceStore>();
        QTemporaryDir folder;
        AppearanceController controller(preferences, [&] { return folder.path(); });
        auto *page = new AppearancePage;
        page->setController(&controller);
        page->setDesktopChooser([](FileRequest) -> QCoro::Task<FileChoice> { co_return {}; });
        page->chooseImage();
        QVERIFY(page->busy());
        delete page;
        QVERIFY(preferences->writes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppearancePage)
#include "tst_appearancepage.moc"
