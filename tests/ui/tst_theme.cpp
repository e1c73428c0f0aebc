/*
 * Checks the colour theme at two levels: the fixed light and dark theme values, and the palette
 * object that QML reads and that blends from one brightness to the other. Brand roles are compared
 * with literal colours, and a sample of the other roles with a scheme generated afresh from the
 * same seed. One palette test sets the change duration to zero and reads final colours at once,
 * the other takes over the clock and steps through the blend by hand.
 */
#include "jeltheme.h"
#include "manualclock.h"
#include "themepalette.h"

#include <QSignalSpy>
#include <QTest>

using namespace jel;

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void brandRolesReplaceTheGeneratedOnes_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QList<quint32>>("roles");
        // The list is compared as a whole, so its order must match the order in which the test
        // gathers the roles from the scheme.
        QTest::addColumn<quint32>("page");
        // primary, secondary, tertiary, on primary, surface, on surface, on surface variant,
        // outline variant
        QTest::newRow("light") << false
                               << QList<quint32>{0xFF226347, 0xFF526457, 0xFF756545, 0xFFFFFFFF,
                                                 0xFFFFFFFF, 0xFF202126, 0xFF62656E, 0xFFE3E4E8}
                               << quint32(0xFFF4F3EE);
        QTest::newRow("dark") << true
                              << QList<quint32>{0xFF91D7B3, 0xFFB4C0B5, 0xFFDACDAE, 0xFF16171A,
                                                0xFF1B201C, 0xFFF1F1F3, 0xFFABADB4, 0xFF34353B}
                              << quint32(0xFF111411);
    }
    void brandRolesReplaceTheGeneratedOnes() {
        QFETCH(bool, dark);
        QFETCH(QList<quint32>, roles);
        const JelTheme &theme = jelTheme(dark ? Brightness::dark : Brightness::light);
        const GeneratedScheme &s = theme.scheme;
        const QList<quint32> actual{s.primary, s.secondary, s.tertiary,         s.onPrimary,
                                    s.surface, s.onSurface, s.onSurfaceVariant, s.outlineVariant};
        QCOMPARE(actual, roles);
        QTEST(theme.pageBackground, "page");
        // Asking for the first family through value() gives an empty string when the list is
        // empty, so the comparison fails instead of the program stopping.
        QCOMPARE(theme.fontFamilies.value(0), QStringLiteral("Segoe UI"));

        // Every other role is the generated one.
        const GeneratedScheme generated = tonalSpotScheme(brandSeed, dark);
        // These four stand for the roles the brand leaves alone. They are compared with a fresh
        // scheme, not with literals, so a change of the generator does not break them.
        QCOMPARE(s.primaryContainer, generated.primaryContainer);
        QCOMPARE(s.error, generated.error);
        QCOMPARE(s.surfaceContainerHighest, generated.surfaceContainerHighest);
        QCOMPARE(s.inverseSurface, generated.inverseSurface);
    }

    void settingsOfTheComponents() {
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            const ThemeSettings &settings = jelTheme(brightness).settings;
            QCOMPARE(settings.cornerRadius, 12);
            QCOMPARE(settings.textFieldPadding, 18);
            QCOMPARE(settings.outlinedButtonMinimum, 48);
            QCOMPARE(settings.navigationIndicatorOpacity, 0.12);
            QCOMPARE(settings.tooltipDelay, 500);
        }
    }

    void qmlThemeFollowsTheBrightnessInForce() {
        ThemePalette theme;
        // Without a duration the new colours are in force as soon as setDark returns; with one,
        // the reads below would meet a blend.
        theme.setChangeDuration(0);
        QSignalSpy changes(&theme, &ThemePalette::changed);
        QCOMPARE(theme.color(ThemePalette::Role::surface).rgba(), 0xFFFFFFFFu);
        theme.setDark(true);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(theme.color(ThemePalette::Role::surface).rgba(), 0xFF1B201Cu);
        QCOMPARE(theme.color(ThemePalette::Role::primary).rgba(), 0xFF91D7B3u);
        QCOMPARE(theme.color(ThemePalette::Role::onSurfaceVariant).rgba(), 0xFFABADB4u);
        QCOMPARE(theme.color(ThemePalette::Role::pageBackground).rgba(), 0xFF111411u);
        // Setting the brightness already in force is no change, so the count stays at one.
        theme.setDark(true);
        QCOMPARE(changes.count(), 1);
    }

    void qmlThemeBlendsIntoTheOtherBrightness() {
        test::ManualClock clock;
        clock.take(); // given back when it goes
        ThemePalette theme;
        QCOMPARE(theme.changeDuration(), 200);
        theme.setDark(true);
        // Half of the 200 ms that changeDuration gave above.
        clock.advanceBy(100);
        // Halfway, the page is halfway between the light and the dark one.
        const QColor page = theme.color(ThemePalette::Role::pageBackground);
        const QColor light(0xFFF4F3EE), dark(0xFF111411);
        // Red goes from 244 to 17, so halfway is 261 / 2 = 130 and anything from 126 to 134
        // passes. The margin leaves room for rounding and for how the blend is computed.
        QVERIFY(std::abs(page.red() - (light.red() + dark.red()) / 2) <= 4);
        QVERIFY(std::abs(page.blue() - (light.blue() + dark.blue()) / 2) <= 4);
        // The full 200 ms have now passed, so the colour must be exactly the dark one, with no
        // margin.
        clock.advanceBy(100);
        QCOMPARE(theme.color(ThemePalette::Role::pageBackground).rgba(), dark.rgba());
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
