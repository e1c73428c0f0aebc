/*
 * Checks the plain functions behind posters, progress bars and the scrolling of focused items,
 * without any QML or network. Each test comes in two parts: the slot ending in _data fills a
 * table, and Qt Test then runs the slot of the same name once per row. QFETCH reads the inputs by
 * column name and QTEST compares the result with the column named in its second argument, so a
 * renamed column has to change in both slots.
 */
#include "artwork.h"
#include "focusscroll.h"

#include <QTest>

using namespace jel;

class TestArtwork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty address stands for a logo that is not to be requested, so refused logos and an
    // empty logo give the same result.
    void onlyWebArtworkIsRequested_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://img.example/a.png"
                               << "https://img.example/a.png";
        QTest::newRow("http") << "http://127.0.0.1:8080/a.jpg"
                              << "http://127.0.0.1:8080/a.jpg";
        // The scheme is matched in any case and comes back in lower case, so the expected text
        // differs from the logo.
        QTest::newRow("capital scheme") << "HTTPS://img.example/a.png"
                                        << "https://img.example/a.png";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ftp") << "ftp://img.example/a.png"
                             << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("data") << "data:image/png;base64,AAAA"
                              << "";
        QTest::newRow("relative path") << "images/a.png"
                                       << "";
        // The scheme alone would pass here; the row is refused because no host follows it.
        QTest::newRow("no host") << "http:a.png"
                                 << "";
        QTest::newRow("not an address") << "::: not a uri :::"
                                        << "";
    }
    void onlyWebArtworkIsRequested() {
        QFETCH(QString, logo);
        QTEST(posterAddress(logo).toString(), "address");
    }

    // The caption needs a movie or series, an empty logo, and at least 120 by 160 pixels, both
    // limits included.
    void unavailableCaption_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("caption");
        QTest::newRow("movie 100x100") << "movie"
                                       << "" << 100.0 << 100.0 << false;
        QTest::newRow("movie 150x200") << "movie"
                                       << "" << 150.0 << 200.0 << true;
        QTest::newRow("series 120x160") << "series"
                                        << "" << 120.0 << 160.0 << true;
        // This row and the next fall one pixel short in one direction each, so both limits have to
        // hold together.
        QTest::newRow("series 119x160") << "series"
                                        << "" << 119.0 << 160.0 << false;
        QTest::newRow("series 120x159") << "series"
                                        << "" << 120.0 << 159.0 << false;
        // The size is ample, which leaves the kind as the only reason for the missing caption.
        QTest::newRow("live never") << "live"
                                    << "" << 300.0 << 300.0 << false;
        QTest::newRow("logo that failed") << "movie"
                                          << "https://x.example/a.png" << 150.0 << 200.0 << false;
        // posterAddress gives nothing for an ftp logo, yet the caption stays away: the logo's text
        // has to be empty, not just its address.
        QTest::newRow("unusable logo") << "movie"
                                       << "ftp://x/a.png" << 150.0 << 200.0 << false;
    }
    void unavailableCaption() {
        QFETCH(QString, kind);
        QFETCH(QString, logo);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QTEST(Artwork::unavailableCaption(kind, logo, width, height), "caption");
    }

    void ratingBadge_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("rating");
        QTest::addColumn<QString>("badge");
        QTest::newRow("series 7") << "series" << QVariant(7) << "7.0";
        QTest::newRow("movie 8.26") << "movie" << QVariant(8.26) << "8.3";
        // 8.25 is exact in binary, so this is a true tie; rounding half to even would give 8.2.
        QTest::newRow("half rounds up") << "movie" << QVariant(8.25) << "8.3";
        QTest::newRow("up to ten") << "movie" << QVariant(9.96) << "10.0";
        // A rating of zero is still a rating and gets its badge; only the invalid QVariant below
        // counts as no rating.
        QTest::newRow("movie 0") << "movie" << QVariant(0.0) << "0.0";
        QTest::newRow("live with rating") << "live" << QVariant(9.0) << "";
        QTest::newRow("no rating") << "movie" << QVariant() << "";
    }
    void ratingBadge() {
        QFETCH(QString, kind);
        QFETCH(QVariant, rating);
        QTEST(Artwork::ratingBadge(kind, rating), "badge");
    }

    void progressBar_data() {
        QTest::addColumn<QVariant>("progress");
        // -1 means that no bar is drawn. Zero progress gives it too, while values above 1 are cut
        // to a full bar.
        QTest::addColumn<double>("bar");
        QTest::newRow("absent") << QVariant() << -1.0;
        QTest::newRow("zero") << QVariant(0.0) << -1.0;
        QTest::newRow("negative") << QVariant(-0.2) << -1.0;
        QTest::newRow("half") << QVariant(0.5) << 0.5;
        QTest::newRow("beyond the end") << QVariant(1.4) << 1.0;
    }
    void progressBar() {
        QFETCH(QVariant, progress);
        QTEST(Artwork::progressBar(progress), "bar");
    }

    void focusedItemStandsAThirdIn_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("position");
        // A 100 px item in a 400 px view: it stands 0.35 × 300 = 105 px from the view's top.
        QTest::newRow("middle") << 1000.0 << 5000.0 << 895.0;
        // 50 - 105 is -55, which is raised to 0, the start of the content.
        QTest::newRow("near the start") << 50.0 << 5000.0 << 0.0;
        // 4900 - 105 is 4795, but the view can scroll no further than 5000 - 400 = 4600.
        QTest::newRow("near the end") << 4900.0 << 5000.0 << 4600.0;
        // Here the far limit is 300 - 400 = -100, below the near one, and the near limit of 0 has
        // to win.
        QTest::newRow("content shorter than the view") << 200.0 << 300.0 << 0.0;
    }
    void focusedItemStandsAThirdIn() {
        QFETCH(double, start);
        QFETCH(double, content);
        QTEST(alignedPosition(start, 100, 400, 0, content, FocusScroll::alignment), "position");
    }
};

QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
