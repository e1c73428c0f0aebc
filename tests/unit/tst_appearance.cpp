/*
 * Exercises the appearance settings in three layers: the record itself, the store that keeps it as
 * four texts, and the controller that changes, saves and announces it and owns the copies of
 * imported images. The controller tests build a Setup, plant a stored record or files where they
 * need them, and call initialize before making changes. Failing and slow storage comes from the
 * behaviour hooks of the memory store, and settle runs each asynchronous call to its end. Settings
 * in memory, stored texts, files on disk and the count of the changed signal are then compared, to
 * show whether a change went through whole or left no trace.
 */
#include "appearance/appearancecontroller.h"
#include "appearance/appearancesettings.h"
#include "appearance/preferencesappearancestore.h"
#include "finish.h"
#include "memorystores.h"
#include "models/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

using namespace jel;

// Needed for the record and the style to be test data columns, which carry their values in a
// QVariant.
Q_DECLARE_METATYPE(jel::AppearanceSettings)
Q_DECLARE_METATYPE(jel::BackgroundStyle)

namespace jel {
// How QCOMPARE prints a record.
char *toString(const AppearanceSettings &settings) {
    // QCOMPARE finds this function because it stands in the record's own namespace. Quotes around
    // the path tell an empty path from none, and 17 digits tell any two different doubles apart,
    // so 0.1 + 0.2 does not print as 0.3.
    const QString text =
        QStringLiteral("%1, %2, %3, %4")
            .arg(themePreferenceName(settings.theme), backgroundStyleName(settings.background),
                 settings.imagePath ? u'"' + *settings.imagePath + u'"' : QStringLiteral("none"))
            .arg(settings.dim, 0, 'g', 17);
    // The test library releases this text with delete[], so it has to be allocated with qstrdup.
    return qstrdup(text.toUtf8().constData());
}
} // namespace jel

namespace {

// These three sentences are compared word for word with what a refused import reports, so a change
// of wording in the controller has to be made here too.
const QString tooLarge = QStringLiteral("Choose an image smaller than 12 MB.");
const QString tooManyPixels = QStringLiteral("Choose an image with fewer than 40 million pixels.");
const QString unreadable =
    QStringLiteral("This image could not be opened. Try a JPG, PNG, or WebP.");

// 12 × 1024 × 1024 bytes, the largest file an import takes.
constexpr qint64 twelveMegabytes = 12582912;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// How an asynchronous operation ended, read as "did it fail, and with what".
template <typename T>
struct Ending : test::Outcome<T> {
    // Derived in settle: true when the outcome carries an error text.
    bool failed = false;
    QString message; // the sentence of a FormatError, else what()
};

// Runs the event loop until `task` ends.
template <typename T>
Ending<T> settle(QCoro::Task<T> task) {
    // A task can be moved but not copied, so it is handed on to the function that runs the loop.
    // The outcome becomes the base part of the ending, and the two fields below are worked out
    // from it.
    Ending<T> ending{test::finish(std::move(task))};
    ending.failed = !ending.error.isEmpty();
    ending.message = ending.error;
    return ending;
}

// Asks for every field, so an expected record leaves nothing to a default and a comparison also
// notices a field that changed by accident.
AppearanceSettings record(ThemePreference theme, BackgroundStyle background,
                          std::optional<QString> imagePath, double dim) {
    return {.theme = theme, .background = background, .imagePath = imagePath, .dim = dim};
}

QStringList texts(const QVariant &value) {
    return value.toStringList();
}

// The dim is the last of the four stored texts. A value that is no list, or a shorter list, gives
// an empty string here.
QString dimOf(const QVariant &written) {
    return written.toStringList().value(3);
}

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving fails when Qt has no plugin for the format. The run ends here then, so that a picture
    // that was never made is not blamed on the import.
    if (!image.save(&buffer, format)) qFatal("could not encode a test picture as %s", format);
    return bytes;
}

QByteArray colourPicture(int width, int height, const char *format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 160));
    return encoded(image, format);
}

// One bit a pixel: a picture of many pixels that stays small on disk and in memory.
QByteArray blankPng(int width, int height) {
    // 5000 x 8000 pixels take about 5 MB in this format, against 160 MB at four bytes a pixel.
    QImage image(width, height, QImage::Format_Mono);
    // A new QImage holds undefined pixels; filling it makes the picture even, so it also
    // compresses well.
    image.fill(0);
    return encoded(image, "PNG");
}

// Adds zero bytes behind the end of the picture, where a PNG decoder no longer reads, so the file
// gets an exact size and stays a readable picture. `size` must not be less than the bytes already
// there.
QByteArray paddedTo(QByteArray bytes, qint64 size) {
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// A controller over a store in memory and a support folder inside a temporary folder, with
// the chosen images kept apart from it.
struct Setup {
    // The order of the members matters: the support path is made from this folder and the
    // controller from the preferences and that path. Members go in reverse order, so the
    // controller is gone before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<test::MemoryPreferenceStore> preferences =
        std::make_shared<test::MemoryPreferenceStore>();
    // Only a path so far: nothing creates the folder here, so the tests also cover a first import
    // into a folder that does not exist.
    QString support = QDir::toNativeSeparators(dir.filePath(QStringLiteral("support")));
    // The callback holds its own copy of the path and does not reach back into the Setup.
    std::unique_ptr<AppearanceController> controller = std::make_unique<AppearanceController>(
        preferences, [support = support] { return support; });

    [[nodiscard]] QString folder() const { return AppearanceController::imageFolder(support); }

    // Puts the value straight into the memory store, past its write operation, so the list of
    // writes stays empty and a test can tell whether the controller wrote. Any QVariant is taken,
    // so malformed records can be planted as well.
    void storeTexts(const QVariant &stored) {
        preferences->values.insert(QStringLiteral("appearance"), stored);
    }
    // An invalid QVariant when nothing is stored, which is what the row without a record compares
    // with.
    [[nodiscard]] QVariant stored() const {
        return preferences->values.value(QStringLiteral("appearance"));
    }

    // Writes a file the user could choose, outside the support folder.
    QString chosen(const QString &name, const QByteArray &bytes) {
        // The folder "chosen" lies beside the support folder, so these files never count among the
        // copies.
        return write(dir.filePath(QStringLiteral("chosen/") + name), bytes);
    }
    // Makes the missing parent folders, writes the bytes and answers the path with native
    // separators, the form in which the tests compare it with the controller's paths. A short
    // write ends the run too, since a test on a damaged file could pass for the wrong reason.
    static QString write(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("could not write a test file");
        return QDir::toNativeSeparators(path);
    }

    // The files in the image folder.
    [[nodiscard]] QStringList copies() const {
        // Hidden files are listed as well, so a leftover under a hidden name would show. A folder
        // that does not exist gives an empty list.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    }

    // A failed check here returns only from this helper: the test is marked as failed, but its
    // body goes on.
    void initialize() {
        const auto ended = settle(controller->initialize());
        QVERIFY(!ended.failed);
    }

    // Imports a fresh picture and answers the path of its copy.
    QString import(const QString &name) {
        // The source lies outside the image folder, so what the caller gets is the path of the
        // controller's own copy, not this one.
        const QString path = chosen(name, colourPicture(32, 24, "PNG"));
        const auto ended = settle(controller->useImage(path));
        // A failed import only warns. The path answered is then the one in force before, or an
        // empty string, and the caller's own checks have to notice.
        if (ended.failed) qWarning() << ended.message;
        return controller->settings().imagePath.value_or(QString());
    }
};

} // namespace

// Each test makes its own store and folder, so none depends on what another left behind. A slot
// whose name ends in _data fills the rows for the slot named before that ending.
class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void recordDefaults();
    void copyWithLimitsTheDim_data();
    void copyWithLimitsTheDim();
    void copyWithImagePath_data();
    void copyWithImagePath();
    void mapForm();
    void fromJsonRepairs_data();
    void fromJsonRepairs();

    void storedFormReads_data();
    void storedFormReads();
    void storedDimText_data();
    void storedDimText();
    void unreadableDimFailsTheRead();
    void writeStoresFourTexts_data();
    void writeStoresFourTexts();
    void storeFailuresReachTheCaller();

    void initializeFallsBackToDefaults_data();
    void initializeFallsBackToDefaults();
    void initializeRepairsAMissingImage_data();
    void initializeRepairsAMissingImage();
    void initializeRemovesImagesNoRecordNames_data();
    void initializeRemovesImagesNoRecordNames();
    void changesAreSavedInOrder_data();
    void changesAreSavedInOrder();
    void changesBuildOnEachOther();
    void setBackground_data();
    void setBackground();
    void removeImage_data();
    void removeImage();
    void removeImageKeepsAllWhenTheSaveFails();
    void noNotificationAfterDispose();
    void propertiesForQml();

    void importChecksTheImage_data();
    void importChecksTheImage();
    void importFileFailures_data();
    void importFileFailures();
    void importDeletesOnlyTheReplacedOwnedCopy_data();
    void importDeletesOnlyTheReplacedOwnedCopy();
    void failedImportSaveDeletesTheNewCopy();
};

// --- the record ---------------------------------------------------------------------------

void TestAppearance::recordDefaults() {
    const AppearanceSettings settings;
    // Fixes the defaults that many expected values below rely on: follow the system, plain
    // background, no image, dim 0.65.
    QCOMPARE(settings, record(ThemePreference::system, BackgroundStyle::plain, std::nullopt, 0.65));
    QCOMPARE(settings.copyWith(), settings);
    QCOMPARE(themePreferenceName(ThemePreference::dark), QStringLiteral("dark"));
    QCOMPARE(backgroundStyleName(BackgroundStyle::gradient), QStringLiteral("gradient"));
    // Names are matched with their case: "Light" finds nothing, although "light" is a theme.
    QVERIFY(!themePreferenceNamed(QStringLiteral("Light")));
    QVERIFY(backgroundStyleNamed(QStringLiteral("image")) == BackgroundStyle::image);
}

// The dim is held between 0.25 and 0.9, both ends included. Infinities go to the nearer end like
// any other number outside the range.
void TestAppearance::copyWithLimitsTheDim_data() {
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("expected");
    QTest::newRow("above the range") << 2.0 << 0.9;
    QTest::newRow("below the range") << 0.0 << 0.25;
    QTest::newRow("lowest") << 0.25 << 0.25;
    QTest::newRow("highest") << 0.9 << 0.9;
    QTest::newRow("inside") << 0.3 << 0.3;
    QTest::newRow("plus infinity") << infinity << 0.9;
    QTest::newRow("minus infinity") << -infinity << 0.25;
    // Not a number has no nearer end, and a plain clamp would let it through because every
    // ordering comparison with it is false. The current 0.5 stays instead.
    QTest::newRow("not a number keeps the current") << notANumber << 0.5;
}

void TestAppearance::copyWithLimitsTheDim() {
    QFETCH(double, given);
    QFETCH(double, expected);
    // No field has its default value here, so a copy that lost one of the others would not compare
    // equal.
    const AppearanceSettings start =
        record(ThemePreference::dark, BackgroundStyle::gradient, QStringLiteral("/p.img"), 0.5);
    const AppearanceSettings next = start.copyWith({.dim = given});
    QCOMPARE(next, record(ThemePreference::dark, BackgroundStyle::gradient,
                          QStringLiteral("/p.img"), expected));
}

void TestAppearance::copyWithImagePath_data() {
    // An invalid QVariant stands for "not given" and for "none".
    QTest::addColumn<QVariant>("given");
    // A flag of its own is needed because leaving the path out already means "keep it".
    QTest::addColumn<bool>("clearImage");
    QTest::addColumn<QVariant>("expected");
    const QVariant none;
    // With both given, the flag decides: the result has no path, neither the new nor the old one.
    QTest::newRow("clearing wins over a path")
        << QVariant(QStringLiteral("/new.img")) << true << none;
    QTest::newRow("a new path") << QVariant(QStringLiteral("/new.img")) << false
                                << QVariant(QStringLiteral("/new.img"));
    QTest::newRow("clearing") << none << true << none;
    QTest::newRow("nothing keeps the path")
        << none << false << QVariant(QStringLiteral("/old.img"));
    // A QVariant holding an empty string is still valid, so this row does give a path. The record
    // keeps "empty" and "none" apart.
    QTest::newRow("an empty path stays empty")
        << QVariant(QString()) << false << QVariant(QString());
}

void TestAppearance::copyWithImagePath() {
    QFETCH(QVariant, given);
    QFETCH(bool, clearImage);
    QFETCH(QVariant, expected);
    const AppearanceSettings start =
        record(ThemePreference::light, BackgroundStyle::image, QStringLiteral("/old.img"), 0.4);
    // isValid() and not isNull() decides here, since an empty string may count as null and would
    // then be taken for "not given".
    const AppearanceSettings next = start.copyWith(
        {.imagePath = given.isValid() ? std::optional(given.toString()) : std::nullopt,
         .clearImage = clearImage});
    const std::optional<QString> path =
        expected.isValid() ? std::optional(expected.toString()) : std::nullopt;
    // The style is left as it is: keeping it consistent is the controller's business.
    QCOMPARE(next, record(ThemePreference::light, BackgroundStyle::image, path, 0.4));
}

void TestAppearance::mapForm() {
    const AppearanceSettings withImage =
        record(ThemePreference::dark, BackgroundStyle::image, QStringLiteral("/b.img"), 0.8);
    const QVariantMap map = withImage.toJson();
    QCOMPARE(map.value(QStringLiteral("theme")), QVariant(QStringLiteral("dark")));
    QCOMPARE(map.value(QStringLiteral("background")), QVariant(QStringLiteral("image")));
    QCOMPARE(map.value(QStringLiteral("imagePath")), QVariant(QStringLiteral("/b.img")));
    QCOMPARE(map.value(QStringLiteral("dim")).typeId(), int(QMetaType::Double));
    QCOMPARE(map.value(QStringLiteral("dim")).toDouble(), 0.8);
    QCOMPARE(AppearanceSettings::fromJson(map), withImage);

    const QVariantMap without = AppearanceSettings().toJson();
    // The key has to be present with a null value. The next check alone would not show that, since
    // value() gives a null QVariant for a missing key too.
    QVERIFY(without.contains(QStringLiteral("imagePath")));
    QVERIFY(without.value(QStringLiteral("imagePath")).isNull());
    QCOMPARE(AppearanceSettings::fromJson(without), AppearanceSettings());
}

void TestAppearance::fromJsonRepairs_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<AppearanceSettings>("expected");
    const AppearanceSettings defaults;
    // A map with a single key: the fields it leaves out must come out as defaults, so each row
    // shows the repair of one value.
    const auto with = [](const char *key, const QVariant &value) {
        return QVariantMap{{QString::fromLatin1(key), value}};
    };
    QTest::newRow("empty") << QVariantMap() << defaults;
    // A wrong value costs only its own field; reading the map never fails as a whole.
    QTest::newRow("theme in capitals") << with("theme", QStringLiteral("Dark")) << defaults;
    QTest::newRow("theme not a text") << with("theme", 2) << defaults;
    QTest::newRow("theme by name") << with("theme", QStringLiteral("light"))
                                   << defaults.copyWith({.theme = ThemePreference::light});
    QTest::newRow("unknown background") << with("background", QStringLiteral("tiles")) << defaults;
    // The image style needs a path. Without one the style falls back to plain, which makes the
    // record equal to the defaults.
    QTest::newRow("image style without a path")
        << with("background", QStringLiteral("image")) << defaults;
    // An empty path is not enough for the image style, so the style becomes plain, yet the empty
    // path itself is kept.
    QTest::newRow("image style with an empty path")
        << QVariantMap{{QStringLiteral("background"), QStringLiteral("image")},
                       {QStringLiteral("imagePath"), QString()}}
        << defaults.copyWith({.imagePath = QString()});
    QTest::newRow("image path not a text") << with("imagePath", 7) << defaults;
    QTest::newRow("image path kept without the image style")
        << with("imagePath", QStringLiteral("x.img"))
        << defaults.copyWith({.imagePath = QStringLiteral("x.img")});
    // An integer counts as a number, and 1 is then limited to 0.9.
    QTest::newRow("dim as an integer") << with("dim", 1) << defaults.copyWith({.dim = 0.9});
    QTest::newRow("dim as a text") << with("dim", QStringLiteral("0.4")) << defaults;
    // QVariant could convert true to 1, which would give 0.9; the default 0.65 shows that a
    // boolean is refused.
    QTest::newRow("dim as a boolean") << with("dim", true) << defaults;
    QTest::newRow("dim not a number") << with("dim", notANumber) << defaults;
    // Different from copyWith, where infinity ends at 0.9: a dim read from a map has to be finite,
    // or the default 0.65 is used.
    QTest::newRow("dim plus infinity") << with("dim", infinity) << defaults;
    QTest::newRow("dim minus infinity") << with("dim", -infinity) << defaults;
    QTest::newRow("dim below the range") << with("dim", -3.0) << defaults.copyWith({.dim = 0.25});
}

void TestAppearance::fromJsonRepairs() {
    QFETCH(QVariantMap, map);
    QFETCH(AppearanceSettings, expected);
    QCOMPARE(AppearanceSettings::fromJson(map), expected);
}

// --- the store ----------------------------------------------------------------------------

void TestAppearance::storedFormReads_data() {
    // A stored record is a list of exactly four texts in fixed order: theme, background, image
    // path, dim. An empty third text means no image.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<AppearanceSettings>("expected");
    const AppearanceSettings defaults;
    const auto list = [](std::initializer_list<const char *> items) {
        QStringList texts;
        for (const char *item : items)
            texts.append(QString::fromUtf8(item));
        return QVariant(texts);
    };
    QTest::newRow("image style without a path")
        << list({"dark", "image", "", "0.5"})
        << record(ThemePreference::dark, BackgroundStyle::plain, std::nullopt, 0.5);
    // Each text is repaired by itself: both names fall back, the path stays and 0.1 is raised to
    // 0.25.
    QTest::newRow("unknown names, dim below the range")
        << list({"Dark", "tiles", "x.img", "0.1"})
        << record(ThemePreference::system, BackgroundStyle::plain, QStringLiteral("x.img"), 0.25);
    QTest::newRow("dim above the range")
        << list({"light", "gradient", "", "1"})
        << record(ThemePreference::light, BackgroundStyle::gradient, std::nullopt, 0.9);
    QTest::newRow("path kept without the image style")
        << list({"light", "plain", "/gone/p.img", "0.3"})
        << record(ThemePreference::light, BackgroundStyle::plain, QStringLiteral("/gone/p.img"),
                  0.3);
    QTest::newRow("dim with white space")
        << list({"dark", "gradient", "", " 0.4\t\n"})
        << record(ThemePreference::dark, BackgroundStyle::gradient, std::nullopt, 0.4);
    // The words for NaN and the infinities can be read as numbers, so the record counts and keeps
    // its dark theme; only the dim falls back to 0.65.
    QTest::newRow("dim NaN") << list({"dark", "plain", "", "NaN"})
                             << defaults.copyWith({.theme = ThemePreference::dark});
    QTest::newRow("dim minus infinity") << list({"dark", "plain", "", "-Infinity"})
                                        << defaults.copyWith({.theme = ThemePreference::dark});
    QTest::newRow("dim plus infinity") << list({"dark", "plain", "", "+Infinity"})
                                       << defaults.copyWith({.theme = ThemePreference::dark});
    // With one text too few or too many the list is not taken for a record at all, so even a valid
    // theme in it is ignored.
    QTest::newRow("three texts") << list({"dark", "gradient", "0.5"}) << defaults;
    QTest::newRow("five texts") << list({"dark", "gradient", "", "0.5", ""}) << defaults;
    QTest::newRow("no list at all") << QVariant() << defaults;
    QTest::newRow("one text") << QVariant(QStringLiteral("dark")) << defaults;
    QTest::newRow("a number") << QVariant(42) << defaults;
    // Each entry must be a text. The last one is the number 0.5, and the whole list is refused
    // although it could be converted.
    QTest::newRow("a list holding a number")
        << QVariant(
               QVariantList{QStringLiteral("dark"), QStringLiteral("gradient"), QString(), 0.5})
        << defaults;
    QTest::newRow("dim not a number") << list({"system", "plain", "", "abc"}) << defaults;
    // An unreadable dim costs more than NaN does: dark and gradient are lost as well, because the
    // read fails as a whole.
    QTest::newRow("dim empty") << list({"dark", "gradient", "", ""}) << defaults;
}

// Read through the controller's start, which is where the stored form matters.
void TestAppearance::storedFormReads() {
    QFETCH(QVariant, stored);
    QFETCH(AppearanceSettings, expected);
    Setup setup;
    // For the row without a value the key stays absent, as on a first start.
    if (stored.isValid()) setup.storeTexts(stored);
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    setup.initialize();
    QCOMPARE(setup.controller->settings(), expected);
    // The start announces itself once, also when what it read equals the defaults.
    QCOMPARE(changed.count(), 1);
    // Repairs stay in memory.
    QVERIFY(setup.preferences->writes.isEmpty());
    QCOMPARE(setup.stored(), stored);
}

void TestAppearance::storedDimText_data() {
    // Reading a dim does not limit it: 1 and -0.5 come back as they are, and the range is applied
    // later, when the record is made.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "0.65" << true << 0.65;
    QTest::newRow("integer") << "1" << true << 1.0;
    QTest::newRow("signs") << "-0.5" << true << -0.5;
    QTest::newRow("plus sign") << "+0.5" << true << 0.5;
    QTest::newRow("no leading digit") << ".5" << true << 0.5;
    QTest::newRow("exponent") << "25e-2" << true << 0.25;
    QTest::newRow("surrounding white space") << " \t0.3\n " << true << 0.3;
    // Too large for a double, yet readable: the result is infinity, not a failure.
    QTest::newRow("beyond the doubles") << "1e999" << true << infinity;
    QTest::newRow("NaN") << "NaN" << true << notANumber;
    QTest::newRow("signed NaN") << "-NaN" << true << notANumber;
    QTest::newRow("Infinity") << " Infinity " << true << infinity;
    QTest::newRow("minus Infinity") << "-Infinity" << true << -infinity;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("white space only") << "  " << false << 0.0;
    // Only the spellings "NaN" and "Infinity" are taken, with or without a sign. Number parsers
    // often accept the short and lower-case forms too, so these rows guard against handing the
    // text to one unchecked.
    QTest::newRow("lower-case inf") << "inf" << false << 0.0;
    QTest::newRow("lower-case nan") << "nan" << false << 0.0;
    QTest::newRow("two signs") << "--1" << false << 0.0;
    QTest::newRow("decimal comma") << "0,5" << false << 0.0;
    QTest::newRow("trailing text") << "0.5x" << false << 0.0;
    QTest::newRow("two points") << "0.5.1" << false << 0.0;
    QTest::newRow("bare exponent") << "1e" << false << 0.0;
    // The C library's strtod would read this as 0.25; the stored form knows decimal numbers only.
    QTest::newRow("hexadecimal") << "0x1p-2" << false << 0.0;
    QTest::newRow("word with more") << "Infinityx" << false << 0.0;
}

void TestAppearance::storedDimText() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, expected);
    const std::optional<double> dim = PreferencesAppearanceStore::readDim(text);
    QCOMPARE(dim.has_value(), readable);
    // The expected number of an unreadable row is only a filler and is not looked at.
    if (!readable) return;
    // NaN does not equal itself, so it is asked for by its property and not by comparison.
    if (std::isnan(expected))
        QVERIFY(std::isnan(*dim));
    else
        QCOMPARE(*dim, expected);
}

void TestAppearance::unreadableDimFailsTheRead() {
    auto preferences = std::make_shared<test::MemoryPreferenceStore>();
    preferences->values.insert(QStringLiteral("appearance"),
                               QStringList{QStringLiteral("system"), QStringLiteral("plain"),
                                           QString(), QStringLiteral("abc")});
    // Uses the store without a controller, because the controller turns this failure into defaults
    // and would hide it.
    PreferencesAppearanceStore store(preferences);
    const auto ended = settle(store.read());
    QVERIFY(ended.failed);
    // A failed read hands over no map, not even one with the theme and background it could have
    // understood.
    QVERIFY(!ended.value.has_value());
}

void TestAppearance::writeStoresFourTexts_data() {
    // A dim is written with as many digits as it takes to read the same double back and no more:
    // 0.65 stays "0.65", a third needs 16 digits, and 0.1 + 0.2 needs 17 to differ from 0.3.
    QTest::addColumn<AppearanceSettings>("settings");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("defaults") << AppearanceSettings() << QStringList{"system", "plain", "", "0.65"};
    QTest::newRow("image") << record(ThemePreference::dark, BackgroundStyle::image,
                                     QStringLiteral("/b/x.img"), 0.8)
                           << QStringList{"dark", "image", "/b/x.img", "0.8"};
    QTest::newRow("lowest dim") << record(ThemePreference::light, BackgroundStyle::gradient,
                                          std::nullopt, 0.25)
                                << QStringList{"light", "gradient", "", "0.25"};
    QTest::newRow("highest dim") << record(ThemePreference::light, BackgroundStyle::plain,
                                           std::nullopt, 0.9)
                                 << QStringList{"light", "plain", "", "0.9"};
    QTest::newRow("a third") << AppearanceSettings().copyWith({.dim = 1.0 / 3})
                             << QStringList{"system", "plain", "", "0.3333333333333333"};
    QTest::newRow("a sum just over 0.3")
        << AppearanceSettings().copyWith({.dim = 0.1 + 0.2})
        << QStringList{"system", "plain", "", "0.30000000000000004"};
}

void TestAppearance::writeStoresFourTexts() {
    QFETCH(AppearanceSettings, settings);
    QFETCH(QStringList, expected);
    auto preferences = std::make_shared<test::MemoryPreferenceStore>();
    // An old value under the same key, so a write that added to it or did nothing would show.
    preferences->values.insert(QStringLiteral("appearance"), QStringList{"replaced"});
    PreferencesAppearanceStore store(preferences);
    QVERIFY(!settle(store.write(settings.toJson())).failed);
    const QVariant stored = preferences->values.value(QStringLiteral("appearance"));
    // toStringList() in the next check would also convert other types, so the stored type is fixed
    // first.
    QCOMPARE(stored.typeId(), int(QMetaType::QStringList));
    QCOMPARE(texts(stored), expected);

    const auto read = settle(store.read());
    QVERIFY(!read.failed);
    QVERIFY(read.value.has_value());
    const QVariantMap map = *read.value;
    // No image is stored as an empty text and must come back as null, not as an empty path, or the
    // record would differ from the one written.
    if (!settings.imagePath) QVERIFY(map.value(QStringLiteral("imagePath")).isNull());
    // Closes the circle: record to map, map to texts, and back again.
    QCOMPARE(AppearanceSettings::fromJson(map), settings);
}

void TestAppearance::storeFailuresReachTheCaller() {
    auto preferences = std::make_shared<test::MemoryPreferenceStore>();
    // Both hooks answer true for any key, so every read and write of this store fails.
    preferences->behaviour.failRead = [](const QString &) { return true; };
    preferences->behaviour.failWrite = [](const QString &, const QVariant &) { return true; };
    PreferencesAppearanceStore store(preferences);

    const auto read = settle(store.read());
    QVERIFY(read.failed);
    // A store that cannot be reached is told apart from a record that cannot be understood: only
    // the second would be a format error. The controller relies on that difference when it clears
    // old images.
    QVERIFY(!read.formatError);
    const auto written = settle(store.write(AppearanceSettings().toJson()));
    QVERIFY(written.failed);
    QVERIFY(!written.formatError);
    // A failed write leaves nothing behind under the key.
    QVERIFY(!preferences->values.contains(QStringLiteral("appearance")));
}

// --- the controller -----------------------------------------------------------------------

void TestAppearance::initializeFallsBackToDefaults_data() {
    QTest::addColumn<bool>("storeFails");
    QTest::newRow("the store fails") << true;
    QTest::newRow("the dim is unreadable") << false;
}

void TestAppearance::initializeFallsBackToDefaults() {
    QFETCH(bool, storeFails);
    Setup setup;
    // Dark and gradient are valid and differ from the defaults, so defaults at the end prove that
    // the record was dropped. In the first row the dim is readable too, which leaves the store as
    // the only cause.
    setup.storeTexts(QStringList{"dark", "gradient", "", storeFails ? "0.3" : "abc"});
    setup.preferences->behaviour.failRead = [storeFails](const QString &) { return storeFails; };
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    const auto ended = settle(setup.controller->initialize());
    // The start does not pass the failure on: the program has to come up with some appearance in
    // either case.
    QVERIFY(!ended.failed);
    QCOMPARE(setup.controller->settings(), AppearanceSettings());
    // Listeners are told although the settings did not move away from their defaults.
    QCOMPARE(changed.count(), 1);
}

void TestAppearance::initializeRepairsAMissingImage_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("the image is there") << true;
    QTest::newRow("the image was deleted") << false;
}

void TestAppearance::initializeRepairsAMissingImage() {
    QFETCH(bool, exists);
    Setup setup;
    const QString path = QDir::toNativeSeparators(
        setup.dir.filePath(QStringLiteral("support/backgrounds/background-1.img")));
    // The record names the path in both rows; only the file is missing in the second.
    if (exists) Setup::write(path, colourPicture(8, 8, "PNG"));
    const QStringList stored{"dark", "image", path, "0.4"};
    setup.storeTexts(stored);
    setup.initialize();
    // A missing file costs the path and the image style together, since the style cannot stand
    // without an image. The dark theme and the dim of 0.4 stay.
    QCOMPARE(setup.controller->settings(),
             exists ? record(ThemePreference::dark, BackgroundStyle::image, path, 0.4)
                    : record(ThemePreference::dark, BackgroundStyle::plain, std::nullopt, 0.4));
    // The store keeps the old record until the next change.
    QCOMPARE(texts(setup.stored()), stored);
    QVERIFY(setup.preferences->writes.isEmpty());

    // The next change starts from the repaired settings in memory, so this save is what takes the
    // lost path out of the store.
    QVERIFY(!settle(setup.controller->setDim(0.5)).failed);
    QCOMPARE(texts(setup.stored()), exists ? QStringList({"dark", "image", path, "0.5"})
                                           : QStringList({"dark", "plain", "", "0.5"}));
}

void TestAppearance::initializeRemovesImagesNoRecordNames_data() {
    QTest::addColumn<QString>("stored"); // "named", "nothing", "not understood", "unreachable"
    QTest::addColumn<QStringList>("left");
    const QStringList all{"background-1.img", "background-2.img", "notes.txt"};
    // Of the copies only the one in the record stays. The text file stays as well, since its name
    // is not one the controller gives.
    QTest::newRow("the record names one")
        << "named" << QStringList{"background-1.img", "notes.txt"};
    QTest::newRow("nothing stored") << "nothing" << QStringList{"notes.txt"};
    // The record can be reached but not read, so the settings fall back to defaults and name no
    // image: both copies go.
    QTest::newRow("a record that cannot be understood")
        << "not understood" << QStringList{"notes.txt"};
    // Nothing may be deleted here: the record that could not be fetched may still name one of the
    // copies and be readable at the next start.
    QTest::newRow("a store that cannot be read") << "unreachable" << all;
}

void TestAppearance::initializeRemovesImagesNoRecordNames() {
    QFETCH(QString, stored);
    QFETCH(QStringList, left);
    Setup setup;
    const QDir folder(setup.folder());
    // All three files hold the same picture, so it is the name and not the content that spares the
    // text file.
    for (const QString &name : {"background-1.img", "background-2.img", "notes.txt"})
        Setup::write(folder.filePath(name), colourPicture(8, 8, "PNG"));
    const QString named = QDir::toNativeSeparators(folder.filePath("background-1.img"));
    // The row "named" gets a readable dim and the others "abc". For "unreachable" the text does
    // not matter, since the read fails before it is looked at.
    if (stored != u"nothing")
        setup.storeTexts(QStringList{"dark", "image", named, stored == u"named" ? "0.4" : "abc"});
    setup.preferences->behaviour.failRead = [stored](const QString &) {
        return stored == u"unreachable";
    };
    setup.initialize();
    // Sorted by name, because the order of a folder listing is otherwise not fixed and the
    // expected lists are alphabetical.
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), left);
}

void TestAppearance::changesAreSavedInOrder_data() {
    QTest::addColumn<bool>("secondFails");
    QTest::newRow("all saved") << false;
    QTest::newRow("the second save fails") << true;
}

void TestAppearance::changesAreSavedInOrder() {
    QFETCH(bool, secondFails);
    Setup setup;
    setup.initialize();
    // Each later write is quicker, so writes that did not wait for each other would end in
    // the opposite order.
    setup.preferences->behaviour.writeDelay = [](const QString &, const QVariant &value) {
        // The delays are 60, 30 and 0 ms for the first, second and third change.
        const QString dim = dimOf(value);
        return std::chrono::milliseconds(dim == u"0.3" ? 60 : dim == u"0.5" ? 30 : 0);
    };
    setup.preferences->behaviour.failWrite = [secondFails](const QString &, const QVariant &value) {
        return secondFails && dimOf(value) == u"0.5";
    };
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);

    // A QCoro task starts running when it is called, so all three changes are under way before the
    // first is waited for. Calling settle on each in turn would hide a missing queue.
    QCoro::Task<> first = setup.controller->setDim(0.3);
    QCoro::Task<> second = setup.controller->setDim(0.5);
    QCoro::Task<> third = setup.controller->setDim(0.7);
    const auto firstEnded = settle(std::move(first));
    const auto secondEnded = settle(std::move(second));
    const auto thirdEnded = settle(std::move(third));

    QVERIFY(!firstEnded.failed);
    // The failure reaches the caller of the second change only; the first and third end well.
    QCOMPARE(secondEnded.failed, secondFails);
    QVERIFY(!secondEnded.formatError);
    QVERIFY(!thirdEnded.failed);
    QStringList order;
    for (const auto &[key, value] : setup.preferences->writes)
        order.append(dimOf(value));
    // The failed write is in the list too, since the memory store notes attempts and not only
    // successes. The order is therefore the same in both rows.
    QCOMPARE(order, QStringList({"0.3", "0.5", "0.7"}));
    // A failed change does not block the queue: the third one is still applied and stored.
    QCOMPARE(setup.controller->settings().dim, 0.7);
    QCOMPARE(dimOf(setup.stored()), QStringLiteral("0.7"));
    // Each change that was saved is announced once, and one whose save failed is not announced at
    // all.
    QCOMPARE(changed.count(), secondFails ? 2 : 3);
}

void TestAppearance::changesBuildOnEachOther() {
    Setup setup;
    setup.initialize();
    // The last change is the quick one and the three before it take 40 ms each, so it would
    // overtake them if it did not wait.
    setup.preferences->behaviour.writeDelay = [](const QString &, const QVariant &value) {
        return std::chrono::milliseconds(texts(value).at(0) == u"dark" ? 0 : 40);
    };
    // Four changes are asked for before the first is saved. Each must start from the result of the
    // one before it, not from the settings at the time of the call; otherwise the second write
    // would still hold the system theme.
    QCoro::Task<> theme = setup.controller->setTheme(ThemePreference::light);
    QCoro::Task<> background = setup.controller->setBackground(BackgroundStyle::gradient);
    QCoro::Task<> dim = setup.controller->setDim(0.3);
    QCoro::Task<> dark = setup.controller->setTheme(ThemePreference::dark);
    QVERIFY(!settle(std::move(theme)).failed);
    QVERIFY(!settle(std::move(background)).failed);
    QVERIFY(!settle(std::move(dim)).failed);
    QVERIFY(!settle(std::move(dark)).failed);
    QStringList written;
    for (const auto &[key, value] : setup.preferences->writes)
        written.append(texts(value).join(u'|'));
    // Each record differs from the one before in a single field, and the empty third part means no
    // image.
    QCOMPARE(written, QStringList({"light|plain||0.65", "light|gradient||0.65",
                                   "light|gradient||0.3", "dark|gradient||0.3"}));
    QCOMPARE(setup.controller->settings(),
             record(ThemePreference::dark, BackgroundStyle::gradient, std::nullopt, 0.3));
}

void TestAppearance::setBackground_data() {
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<BackgroundStyle>("style");
    QTest::addColumn<BackgroundStyle>("expected");
    // The image style cannot be chosen without an image; the change does not fail but ends in
    // plain.
    QTest::newRow("image without an image")
        << false << BackgroundStyle::image << BackgroundStyle::plain;
    // The starting style is gradient already, so this row also shows that choosing the same style
    // again is saved and announced.
    QTest::newRow("gradient without an image")
        << false << BackgroundStyle::gradient << BackgroundStyle::gradient;
    QTest::newRow("image with an image")
        << true << BackgroundStyle::image << BackgroundStyle::image;
    QTest::newRow("plain with an image")
        << true << BackgroundStyle::plain << BackgroundStyle::plain;
}

void TestAppearance::setBackground() {
    QFETCH(bool, hasImage);
    QFETCH(BackgroundStyle, style);
    QFETCH(BackgroundStyle, expected);
    Setup setup;
    // The file has to exist, or initialize would drop the path from the settings. It lies outside
    // the image folder, so it stands for an image that is not the controller's own.
    const QString path = hasImage ? Setup::write(setup.dir.filePath(QStringLiteral("mine.png")),
                                                 colourPicture(8, 8, "PNG"))
                                  : QString();
    setup.storeTexts(QStringList{"light", "gradient", path, "0.5"});
    setup.initialize();
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    QVERIFY(!settle(setup.controller->setBackground(style)).failed);
    QCOMPARE(setup.controller->settings().background, expected);
    // Choosing another style does not forget the image, so the user can return to it without a new
    // import.
    QCOMPARE(setup.controller->settings().imagePath.value_or(QString()), path);
    // What was stored is the style that resulted, not the one asked for.
    QCOMPARE(texts(setup.stored()),
             QStringList({"light", backgroundStyleName(expected), path, "0.5"}));
    QCOMPARE(changed.count(), 1);
}

void TestAppearance::removeImage_data() {
    QTest::addColumn<bool>("imported");
    // With nothing to remove, the call still changes the style: gradient becomes plain.
    QTest::newRow("gradient without an image") << false;
    QTest::newRow("an imported image") << true;
}

void TestAppearance::removeImage() {
    QFETCH(bool, imported);
    Setup setup;
    setup.storeTexts(QStringList{"dark", "gradient", "", "0.8"});
    setup.initialize();
    const QString copy = imported ? setup.import(QStringLiteral("a.png")) : QString();
    if (imported) QVERIFY(QFileInfo::exists(copy));
    // Listens only from here on, so the signals of the start and of the import are not counted.
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    QVERIFY(!settle(setup.controller->removeImage()).failed);
    QCOMPARE(setup.controller->settings(),
             record(ThemePreference::dark, BackgroundStyle::plain, std::nullopt, 0.8));
    QCOMPARE(texts(setup.stored()), QStringList({"dark", "plain", "", "0.8"}));
    QCOMPARE(changed.count(), 1);
    // The imported copy is deleted from disk along with the setting that named it.
    QCOMPARE(setup.copies(), QStringList());
}

void TestAppearance::removeImageKeepsAllWhenTheSaveFails() {
    Setup setup;
    setup.initialize();
    const QString copy = setup.import(QStringLiteral("a.png"));
    const AppearanceSettings before = setup.controller->settings();
    // The import helper does not stop the test on failure, so this makes sure there is an image to
    // remove.
    QCOMPARE(before.background, BackgroundStyle::image);
    // Set after the import, whose own save has to succeed.
    setup.preferences->behaviour.failWrite = [](const QString &, const QVariant &) { return true; };
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    const auto ended = settle(setup.controller->removeImage());
    QVERIFY(ended.failed);
    QVERIFY(!ended.formatError);
    QCOMPARE(setup.controller->settings(), before);
    // The file may go only once the save has succeeded. Deleted earlier, it would leave both the
    // settings and the stored record naming an image that no longer exists.
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(changed.count(), 0);
}

void TestAppearance::noNotificationAfterDispose() {
    Setup setup;
    // Keeps the change below in flight long enough for dispose to come before its save has ended.
    setup.preferences->behaviour.writeDelay = [](const QString &, const QVariant &) {
        return std::chrono::milliseconds(20);
    };
    setup.initialize();
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    // A change still waiting when the controller ends is saved and applied silently.
    QCoro::Task<> pending = setup.controller->setDim(0.3);
    setup.controller->dispose();
    // Listening afterwards hears nothing either.
    QSignalSpy late(setup.controller.get(), &AppearanceController::changed);
    QVERIFY(!settle(std::move(pending)).failed);
    QCOMPARE(setup.controller->settings().dim, 0.3);
    QCOMPARE(dimOf(setup.stored()), QStringLiteral("0.3"));

    // After dispose the controller still takes changes and even a new start; only its signals have
    // ended.
    QVERIFY(!settle(setup.controller->setTheme(ThemePreference::dark)).failed);
    QCOMPARE(setup.controller->settings().theme, ThemePreference::dark);
    QVERIFY(!settle(setup.controller->initialize()).failed);
    // The spy was made after the first start, so not even that signal is in the count.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(late.count(), 0);
}

void TestAppearance::propertiesForQml() {
    Setup setup;
    AppearanceController &controller = *setup.controller;
    setup.initialize();
    // QML sees the theme and the style as their names, the same texts that are stored, and not as
    // enum numbers.
    QCOMPARE(controller.property("theme"), QVariant(QStringLiteral("system")));
    QCOMPARE(controller.property("background"), QVariant(QStringLiteral("plain")));
    // QML gets an empty string when there is no image, so it has no separate "none" to deal with.
    QCOMPARE(controller.property("imagePath"), QVariant(QString()));
    QCOMPARE(controller.property("dim"), QVariant(0.65));

    const QString copy = setup.import(QStringLiteral("a.png"));
    QVERIFY(!settle(controller.setTheme(ThemePreference::light)).failed);
    QCOMPARE(controller.property("theme"), QVariant(QStringLiteral("light")));
    // Changing the theme after the import left the image and its style alone.
    QCOMPARE(controller.property("background"), QVariant(QStringLiteral("image")));
    QCOMPARE(controller.property("imagePath"), QVariant(copy));

    const QMetaObject *meta = controller.metaObject();
    for (const char *name : {"theme", "background", "imagePath", "dim"}) {
        // All four properties share one signal. A binding in QML is evaluated again only when the
        // notify signal of its property fires, so one without it would go on showing the old
        // value.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        QCOMPARE(property.notifySignal().name(), QByteArray("changed"));
    }
}

// --- importing an image -------------------------------------------------------------------

void TestAppearance::importChecksTheImage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // "" when the image is taken

    const QByteArray png = colourPicture(64, 48, "PNG");
    QTest::newRow("PNG") << "a.png" << png << "";
    QTest::newRow("JPEG") << "a.jpg" << colourPicture(64, 48, "JPEG") << "";
    QTest::newRow("WebP") << "a.webp" << colourPicture(64, 48, "WEBP") << "";
    // What counts is the content: the extension neither helps nor hinders.
    QTest::newRow("a picture under any extension") << "a.txt" << png << "";
    // The limit itself is still allowed, and the next row is refused for a single byte more.
    QTest::newRow("exactly 12 MB") << "big.png" << paddedTo(png, twelveMegabytes) << "";
    QTest::newRow("a byte over 12 MB")
        << "big.png" << paddedTo(png, twelveMegabytes + 1) << tooLarge;
    // Decoded at four bytes a pixel, beyond Qt's default allocation limit of 128 MB.
    QTest::newRow("5000 x 8000 pixels") << "tall.png" << blankPng(5000, 8000) << "";
    // 5000 x 8000 is exactly 40,000,000 pixels and passes; one more row makes 40,005,000 and is
    // refused. The file is small in both cases, so the size limit plays no part.
    QTest::newRow("5000 x 8001 pixels") << "tall.png" << blankPng(5000, 8001) << tooManyPixels;
    // Scaled to the trial width it would be less than a pixel high.
    QTest::newRow("wide and two pixels high") << "wide.png" << blankPng(8000, 2) << "";
    QTest::newRow("text named .png")
        << "notes.png" << QByteArray("These are not pixels.\n") << unreadable;
    QTest::newRow("empty file") << "empty.png" << QByteArray() << unreadable;
    // The start still looks like a PNG, so it takes decoding the picture, and not just recognising
    // the format, to refuse it.
    QTest::newRow("truncated PNG") << "cut.png" << png.left(png.size() / 2) << unreadable;
}

void TestAppearance::importChecksTheImage() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    Setup setup;
    setup.initialize();
    const QString path = setup.chosen(name, bytes);
    // Made after initialize, so the signal of the start is not counted.
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);
    const auto ended = settle(setup.controller->useImage(path));

    if (!error.isEmpty()) {
        QVERIFY(ended.failed);
        // A refused picture is a format error, which carries a sentence for the user; failures of
        // the file system are not.
        QVERIFY(ended.formatError);
        QCOMPARE(ended.message, error);
        // A refusal leaves no trace: the settings stand, nothing is written, no copy stays in the
        // folder and no signal is sent.
        QCOMPARE(setup.controller->settings(), AppearanceSettings());
        QVERIFY(setup.preferences->writes.isEmpty());
        QCOMPARE(setup.copies(), QStringList());
        QCOMPARE(changed.count(), 0);
        return;
    }
    QVERIFY2(!ended.failed, qPrintable(ended.message));
    const AppearanceSettings &settings = setup.controller->settings();
    QCOMPARE(settings.background, BackgroundStyle::image);
    QVERIFY(settings.imagePath.has_value());
    const QString copy = *settings.imagePath;
    // The copy: directly in the image folder, named after the time, bytes unchanged.
    QCOMPARE(setup.folder(), setup.support + QDir::separator() + QStringLiteral("backgrounds"));
    // Compared with the separator included, so a neighbouring folder whose name merely begins the
    // same way would not pass.
    QVERIFY(copy.startsWith(setup.folder() + QDir::separator()));
    // One more than the length of the folder, to skip the separator. A copy in a folder further
    // inside would leave a separator in the name and fail the pattern below.
    const QString fileName = copy.mid(setup.folder().size() + 1);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^background-\\d{16}\\.img$")).match(fileName).hasMatch(),
        qPrintable(fileName));
    // Exactly one file, so no temporary file is left beside the copy.
    QCOMPARE(setup.copies(), QStringList{fileName});
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == bytes);
    // The stored record names the copy, so the original may be moved or deleted later.
    QCOMPARE(texts(setup.stored()), QStringList({"system", "image", copy, "0.65"}));
    QCOMPARE(changed.count(), 1);
}

void TestAppearance::importFileFailures_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("the chosen file is missing") << "missing";
    QTest::newRow("the chosen path is a folder") << "folder";
    QTest::newRow("the image folder cannot be made") << "folder blocked";
}

void TestAppearance::importFileFailures() {
    QFETCH(QString, failure);
    Setup setup;
    setup.initialize();
    QString path = setup.chosen(QStringLiteral("a.png"), colourPicture(8, 8, "PNG"));
    if (failure == u"missing") path = setup.dir.filePath(QStringLiteral("chosen/gone.png"));
    // This folder exists because the picture above was just written into it.
    if (failure == u"folder") path = setup.dir.filePath(QStringLiteral("chosen"));
    // A file where the support folder should be.
    if (failure == u"folder blocked") Setup::write(setup.support, "in the way");
    const auto ended = settle(setup.controller->useImage(path));
    QVERIFY(ended.failed);
    // The picture was not judged unfit in these cases, so the error is not a format error.
    QVERIFY(!ended.formatError);
    QCOMPARE(setup.controller->settings(), AppearanceSettings());
    QVERIFY(setup.preferences->writes.isEmpty());
    QCOMPARE(setup.copies(), QStringList());
}

void TestAppearance::importDeletesOnlyTheReplacedOwnedCopy_data() {
    QTest::addColumn<QString>("previous"); // relative to the support folder; "" for an import
    QTest::addColumn<bool>("deleted");
    // Only a file directly in the image folder and named like an import is the controller's to
    // delete. Each row below breaks one of these two conditions and keeps its file.
    QTest::newRow("an earlier import") << "" << true;
    QTest::newRow("outside the image folder") << "background-1.img" << false;
    QTest::newRow("named otherwise") << "backgrounds/wallpaper.img" << false;
    // The name is compared with its case, also on systems whose file names ignore it.
    QTest::newRow("prefix in capitals") << "backgrounds/Background-1.img" << false;
    QTest::newRow("in a folder inside") << "backgrounds/old/background-1.img" << false;
    // The path begins with the same characters as the image folder's, so a comparison without the
    // separator would take this file for a copy.
    QTest::newRow("in a folder with a longer name") << "backgrounds2/background-1.img" << false;
}

void TestAppearance::importDeletesOnlyTheReplacedOwnedCopy() {
    QFETCH(QString, previous);
    QFETCH(bool, deleted);
    Setup setup;
    QString old;
    // The old image gets into the settings in one of two ways: by a real import, or by a stored
    // record that names a planted file. The record has to be there before initialize, which is
    // when it is read.
    if (previous.isEmpty()) {
        setup.initialize();
        old = setup.import(QStringLiteral("first.png"));
    } else {
        old = Setup::write(QDir(setup.support).filePath(previous), colourPicture(8, 8, "PNG"));
        setup.storeTexts(QStringList{"system", "image", old, "0.65"});
        setup.initialize();
    }
    // Makes sure that the old image is in force and on disk; without that the check at the end
    // would prove nothing.
    QCOMPARE(setup.controller->settings().imagePath.value_or(QString()), old);
    QVERIFY(QFileInfo::exists(old));

    // The old copy must outlive the save of the settings that stop naming it.
    auto existedWhileSaving = std::make_shared<std::optional<bool>>();
    // The hook that can fail a write serves as a probe here: it runs while the new settings are
    // being saved, notes whether the old file is still there, and answers false to let the save go
    // on. The result is shared through a pointer because the hook holds copies of what it
    // captures.
    setup.preferences->behaviour.failWrite = [existedWhileSaving, old](const QString &,
                                                                       const QVariant &) {
        *existedWhileSaving = QFileInfo::exists(old);
        return false;
    };
    const QString path = setup.chosen(QStringLiteral("second.png"), colourPicture(16, 16, "PNG"));
    const auto ended = settle(setup.controller->useImage(path));
    QVERIFY2(!ended.failed, qPrintable(ended.message));
    // Stays empty if no save took place, which is different from a save that found the old file
    // gone.
    QVERIFY(existedWhileSaving->has_value());
    QVERIFY(**existedWhileSaving);

    const QString copy = setup.controller->settings().imagePath.value_or(QString());
    // The new copy has a name of its own and does not overwrite the old one.
    QVERIFY(copy != old);
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(QFileInfo::exists(old), !deleted);
}

void TestAppearance::failedImportSaveDeletesTheNewCopy() {
    Setup setup;
    setup.initialize();
    const QString first = setup.import(QStringLiteral("first.png"));
    const AppearanceSettings before = setup.controller->settings();
    // From here on each save fails; the first import was saved before.
    setup.preferences->behaviour.failWrite = [](const QString &, const QVariant &) { return true; };
    QSignalSpy changed(setup.controller.get(), &AppearanceController::changed);

    const QString path = setup.chosen(QStringLiteral("second.png"), colourPicture(16, 16, "PNG"));
    const auto ended = settle(setup.controller->useImage(path));
    QVERIFY(ended.failed);
    QVERIFY(!ended.formatError);
    // One write from the first import and the failed attempt of the second. The import therefore
    // got as far as saving, after the picture had been accepted.
    QCOMPARE(setup.preferences->writes.size(), 2);
    QCOMPARE(setup.controller->settings(), before);
    // The copy made for the second import is gone again and the first is still there, so the
    // folder matches the settings that stayed in force.
    QCOMPARE(setup.copies(), QStringList{QFileInfo(first).fileName()});
    // The third text is the image path: the store still names the first copy.
    QCOMPARE(texts(setup.stored()).at(2), first);
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
