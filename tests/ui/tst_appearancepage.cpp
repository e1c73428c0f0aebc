#include "appearancepage.h"
#include "memorystores.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace jel;

namespace {

// The page over a controller whose preferences live in memory; the open-file dialog is
// answered by the test.
struct Page {
    std::shared_ptr<test::MemoryPreferenceStore> preferences =
        std::make_shared<test::MemoryPreferenceStore>();
    QTemporaryDir folder;
    AppearanceController controller{preferences, [this] { return folder.path(); }};
    AppearancePage page;
    QSignalSpy fileRequests{&page, &AppearancePage::fileRequested};
    QSignalSpy notices{&page, &AppearancePage::noticeRequested};

    Page() { page.setController(&controller); }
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
    // Chooses `path` through the dialog, as the user would.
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

    // A page left while its dialog is open ends the operation without touching anything.
    void aPageLeftWithTheDialogOpen() {
        auto preferences = std::make_shared<test::MemoryPreferenceStore>();
        QTemporaryDir folder;
        AppearanceController controller(preferences, [&] { return folder.path(); });
        auto *page = new AppearancePage;
        page->setController(&controller);
        page->chooseImage();
        QVERIFY(page->busy());
        delete page;
        QVERIFY(preferences->writes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppearancePage)
#include "tst_appearancepage.moc"
