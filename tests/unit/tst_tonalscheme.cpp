/*
 * Checks the theme's colour code against reference values: the scheme made from a seed colour, the
 * conversion between ARGB and hue, chroma and tone, and the tones of a single palette. Each test
 * is driven by a constant table, which a data slot turns into rows for the slot of the same name
 * without "_data". Scheme rows carry their role as text, and a lookup turns it into a pointer to
 * the GeneratedScheme member to read. Colours are compared as hexadecimal text and must match
 * exactly; only hue, chroma and tone have a tolerance.
 */
#include "ui/theme/generatedscheme.h"
#include "ui/theme/hct.h"
#include "ui/theme/tonalpalette.h"

#include <QTest>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

using namespace jel;

namespace {

// The role must match a name in roleFields exactly, case included. A misspelt one still compiles
// and fails only when its row runs.
struct RoleColour {
    const char *role;
    std::uint32_t argb;
};
// The list may name just some of the roles, and each entry becomes a row of its own. The first
// seed lists all 46 roles in both modes; the other five seeds list the same seven.
struct SchemeCase {
    std::uint32_t seed;
    bool dark;
    std::vector<RoleColour> colours;
};
// The three numbers are what converting argb must give. They are written to full double precision
// because the test allows a difference of less than 1e-9: a tone of 53.585 in place of
// 53.58501345216902 is off by about 1.3e-5 and would fail.
struct HctCase {
    std::uint32_t argb;
    double hue, chroma, tone;
};
// The opposite direction from HctCase: hue, chroma and tone are the request, and argb is the
// colour that comes out. The request may ask for more chroma than a screen colour can have, so
// converting argb back need not return the same numbers.
struct ToneCase {
    double hue, chroma, tone;
    std::uint32_t argb;
};

// Every value below was printed by tests/data/tonal-reference.mjs, which asks Google's own
// material-color-utilities 0.4.0 (TypeScript) for it; run that script again to extend them.

const SchemeCase schemeCases[] = {
    {0xFF217354,
     false,
     {{"primary", 0xFF206A4E},
      {"onPrimary", 0xFFFFFFFF},
      {"primaryContainer", 0xFFA8F2CD},
      {"onPrimaryContainer", 0xFF005138},
      {"primaryFixed", 0xFFA8F2CD},
      {"primaryFixedDim", 0xFF8DD5B2},
      {"onPrimaryFixed", 0xFF002114},
      {"onPrimaryFixedVariant", 0xFF005138},
      {"secondary", 0xFF4D6357},
      {"onSecondary", 0xFFFFFFFF},
      {"secondaryContainer", 0xFFCFE9D9},
      {"onSecondaryContainer", 0xFF354B40},
      {"secondaryFixed", 0xFFCFE9D9},
      {"secondaryFixedDim", 0xFFB3CCBD},
      {"onSecondaryFixed", 0xFF0A1F16},
      {"onSecondaryFixedVariant", 0xFF354B40},
      {"tertiary", 0xFF3D6373},
      {"onTertiary", 0xFFFFFFFF},
      {"tertiaryContainer", 0xFFC1E9FB},
      {"onTertiaryContainer", 0xFF244C5B},
      {"tertiaryFixed", 0xFFC1E9FB},
      {"tertiaryFixedDim", 0xFFA5CCDF},
      {"onTertiaryFixed", 0xFF001F29},
      {"onTertiaryFixedVariant", 0xFF244C5B},
      {"error", 0xFFBA1A1A},
      {"onError", 0xFFFFFFFF},
      {"errorContainer", 0xFFFFDAD6},
      {"onErrorContainer", 0xFF93000A},
      {"surface", 0xFFF5FBF5},
      {"onSurface", 0xFF171D1A},
      {"surfaceDim", 0xFFD6DBD6},
      {"surfaceBright", 0xFFF5FBF5},
      {"surfaceContainerLowest", 0xFFFFFFFF},
      {"surfaceContainerLow", 0xFFEFF5EF},
      {"surfaceContainer", 0xFFEAEFE9},
      {"surfaceContainerHigh", 0xFFE4EAE4},
      {"surfaceContainerHighest", 0xFFDEE4DE},
      {"onSurfaceVariant", 0xFF404943},
      {"outline", 0xFF707973},
      {"outlineVariant", 0xFFBFC9C1},
      {"shadow", 0xFF000000},
      {"scrim", 0xFF000000},
      {"inverseSurface", 0xFF2C322E},
      {"onInverseSurface", 0xFFEDF2EC},
      {"inversePrimary", 0xFF8DD5B2},
      {"surfaceTint", 0xFF206A4E}}},
    {0xFF217354,
     true,
     {{"primary", 0xFF8DD5B2},
      {"onPrimary", 0xFF003825},
      {"primaryContainer", 0xFF005138},
      {"onPrimaryContainer", 0xFFA8F2CD},
      {"primaryFixed", 0xFFA8F2CD},
      {"primaryFixedDim", 0xFF8DD5B2},
      {"onPrimaryFixed", 0xFF002114},
      {"onPrimaryFixedVariant", 0xFF005138},
      {"secondary", 0xFFB3CCBD},
      {"onSecondary", 0xFF1F352A},
      {"secondaryContainer", 0xFF354B40},
      {"onSecondaryContainer", 0xFFCFE9D9},
      {"secondaryFixed", 0xFFCFE9D9},
      {"secondaryFixedDim", 0xFFB3CCBD},
      {"onSecondaryFixed", 0xFF0A1F16},
      {"onSecondaryFixedVariant", 0xFF354B40},
      {"tertiary", 0xFFA5CCDF},
      {"onTertiary", 0xFF073543},
      {"tertiaryContainer", 0xFF244C5B},
      {"onTertiaryContainer", 0xFFC1E9FB},
      {"tertiaryFixed", 0xFFC1E9FB},
      {"tertiaryFixedDim", 0xFFA5CCDF},
      {"onTertiaryFixed", 0xFF001F29},
      {"onTertiaryFixedVariant", 0xFF244C5B},
      {"error", 0xFFFFB4AB},
      {"onError", 0xFF690005},
      {"errorContainer", 0xFF93000A},
      {"onErrorContainer", 0xFFFFDAD6},
      {"surface", 0xFF0F1511},
      {"onSurface", 0xFFDEE4DE},
      {"surfaceDim", 0xFF0F1511},
      {"surfaceBright", 0xFF353B37},
      {"surfaceContainerLowest", 0xFF0A0F0C},
      {"surfaceContainerLow", 0xFF171D1A},
      {"surfaceContainer", 0xFF1B211D},
      {"surfaceContainerHigh", 0xFF252B28},
      {"surfaceContainerHighest", 0xFF303632},
      {"onSurfaceVariant", 0xFFBFC9C1},
      {"outline", 0xFF8A938C},
      {"outlineVariant", 0xFF404943},
      {"shadow", 0xFF000000},
      {"scrim", 0xFF000000},
      {"inverseSurface", 0xFFDEE4DE},
      {"onInverseSurface", 0xFF2C322E},
      {"inversePrimary", 0xFF206A4E},
      {"surfaceTint", 0xFF8DD5B2}}},
    {0xFF4285F4,
     false,
     {{"primary", 0xFF445E91},
      {"onPrimary", 0xFFFFFFFF},
      {"primaryContainer", 0xFFD8E2FF},
      {"surface", 0xFFF9F9FF},
      {"surfaceContainerHighest", 0xFFE2E2E9},
      {"outlineVariant", 0xFFC4C6D0},
      {"error", 0xFFBA1A1A}}},
    {0xFF4285F4,
     true,
     {{"primary", 0xFFADC6FF},
      {"onPrimary", 0xFF102F60},
      {"primaryContainer", 0xFF2B4678},
      {"surface", 0xFF111318},
      {"surfaceContainerHighest", 0xFF33353A},
      {"outlineVariant", 0xFF44474F},
      {"error", 0xFFFFB4AB}}},
    {0xFFFF0000,
     false,
     {{"primary", 0xFF904B40},
      {"onPrimary", 0xFFFFFFFF},
      {"primaryContainer", 0xFFFFDAD4},
      {"surface", 0xFFFFF8F6},
      {"surfaceContainerHighest", 0xFFF1DFDC},
      {"outlineVariant", 0xFFD8C2BE},
      {"error", 0xFFBA1A1A}}},
    {0xFFFF0000,
     true,
     {{"primary", 0xFFFFB4A8},
      {"onPrimary", 0xFF561E16},
      {"primaryContainer", 0xFF73342A},
      {"surface", 0xFF1A1110},
      {"surfaceContainerHighest", 0xFF3D3230},
      {"outlineVariant", 0xFF534341},
      {"error", 0xFFFFB4AB}}},
    {0xFF808080,
     false,
     {{"primary", 0xFF006874},
      {"onPrimary", 0xFFFFFFFF},
      {"primaryContainer", 0xFF9EEFFD},
      {"surface", 0xFFF5FAFB},
      {"surfaceContainerHighest", 0xFFDEE3E5},
      {"outlineVariant", 0xFFBFC8CA},
      {"error", 0xFFBA1A1A}}},
    {0xFF808080,
     true,
     {{"primary", 0xFF82D3E0},
      {"onPrimary", 0xFF00363D},
      {"primaryContainer", 0xFF004F58},
      {"surface", 0xFF0E1415},
      {"surfaceContainerHighest", 0xFF303637},
      {"outlineVariant", 0xFF3F484A},
      {"error", 0xFFFFB4AB}}},
    {0xFF000001,
     false,
     {{"primary", 0xFF565992},
      {"onPrimary", 0xFFFFFFFF},
      {"primaryContainer", 0xFFE0E0FF},
      {"surface", 0xFFFBF8FF},
      {"surfaceContainerHighest", 0xFFE4E1E9},
      {"outlineVariant", 0xFFC7C5D0},
      {"error", 0xFFBA1A1A}}},
    {0xFF000001,
     true,
     {{"primary", 0xFFBFC2FF},
      {"onPrimary", 0xFF272B60},
      {"primaryContainer", 0xFF3E4278},
      {"surface", 0xFF131318},
      {"surfaceContainerHighest", 0xFF35343A},
      {"outlineVariant", 0xFF46464F},
      {"error", 0xFFFFB4AB}}},
    {0xFFFFFF00,
     false,
     {{"primary", 0xFF616118},
      {"onPrimary", 0xFFFFFFFF},
      {"primaryContainer", 0xFFE8E78F},
      {"surface", 0xFFFDF9EC},
      {"surfaceContainerHighest", 0xFFE6E3D5},
      {"outlineVariant", 0xFFCAC7B6},
      {"error", 0xFFBA1A1A}}},
    {0xFFFFFF00,
     true,
     {{"primary", 0xFFCBCB76},
      {"onPrimary", 0xFF323200},
      {"primaryContainer", 0xFF494900},
      {"surface", 0xFF14140C},
      {"surfaceContainerHighest", 0xFF36352C},
      {"outlineVariant", 0xFF48473A},
      {"error", 0xFFFFB4AB}}},
};

// White and grey have a small chroma here, about 2.87 and 1.90, and so a hue near 209.49; black is
// the one row that is zero throughout. Hues are compared by plain difference, with no wrap at 360
// degrees, and the rows run from 0 to about 334.6.
const HctCase hctCases[] = {
    {0xFF000000, 0.0, 0.0, 0.0},
    {0xFFFFFFFF, 209.49195947383808, 2.8690352036774005, 100.0},
    {0xFF808080, 209.4938255695562, 1.8960216149953222, 53.58501345216902},
    {0xFF010101, 209.49580563537265, 0.2519048089500236, 0.2741748000656514},
    {0xFFFF0000, 27.408225137158738, 113.35788739379785, 53.23288178584245},
    {0xFF00FF00, 142.13989350764564, 108.41006052028888, 87.73703347354422},
    {0xFF0000FF, 282.78817956187277, 87.23069368032539, 32.302586667249486},
    {0xFFFFFF00, 111.05113959255252, 75.5094876234589, 97.13824698129729},
    {0xFF00FFFF, 196.54490000641545, 58.95440937473867, 91.11652110946342},
    {0xFFFF00FF, 334.63518536602174, 107.40022567432027, 60.319933664076004},
    {0xFF217354, 166.30134879390178, 38.14881156243801, 43.10016877326706},
    {0xFF4285F4, 265.97939535792614, 62.26911127457102, 56.55034873735502},
    {0xFF123456, 255.34728319100589, 29.90866999606457, 21.04306195157679},
    {0xFFABCDEF, 246.94052233012823, 27.673537021935054, 81.04502986916337},
    {0xFF7F3F1F, 42.98732535341836, 38.05281097049599, 34.326171131005424},
    {0xFFE8D5B7, 83.19758528546497, 13.38698954060564, 86.08798934074373},
    {0xFF3A0CA3, 295.07435549552736, 65.69072426626111, 23.02225949707467},
    {0xFF06D6A0, 168.9096969560435, 59.84169019411255, 76.47863040875777},
};

// Tones 0 and 100 are black and white even at chroma 84, and chroma 0 gives equal channels. The
// rows at chroma 200 ask for more than sRGB can show. At hue 110, tone 99 is the rounded mean of
// tones 98 and 100: FFFCC8 and FFFFFF give FFFEE4, as (200 + 255) / 2 = 227.5 becomes 228, or E4.
// Tones need not be whole numbers, as 12.25 and 98.5 show.
const ToneCase toneCases[] = {
    {25.0, 84.0, 0.0, 0xFF000000},    {25.0, 84.0, 50.0, 0xFFDE3730},
    {25.0, 84.0, 100.0, 0xFFFFFFFF},  {25.0, 84.0, 40.0, 0xFFBA1A1A},
    {25.0, 84.0, 90.0, 0xFFFFDAD6},   {154.1, 36.0, 40.0, 0xFF316A42},
    {154.1, 36.0, 98.5, 0xFFF0FFEE},  {282.5, 16.0, 12.25, 0xFF1D1F31},
    {214.3, 24.0, 80.0, 0xFFA2CED9},  {0.0, 200.0, 50.0, 0xFFE7007D},
    {120.0, 200.0, 70.0, 0xFF9DB600}, {265.0, 200.0, 30.0, 0xFF004491},
    {300.0, 200.0, 99.5, 0xFFFFFDFF}, {110.0, 40.0, 99.0, 0xFFFFFEE4},
    {110.0, 40.0, 98.0, 0xFFFFFCC8},  {60.0, 6.0, 6.0, 0xFF19120C},
    {60.0, 0.0, 55.0, 0xFF848484},
};

using Field = std::uint32_t GeneratedScheme::*;

// The roles of a scheme by name, so that a table can name them.
const std::pair<const char *, Field> roleFields[] = {
    {"primary", &GeneratedScheme::primary},
    {"onPrimary", &GeneratedScheme::onPrimary},
    {"primaryContainer", &GeneratedScheme::primaryContainer},
    {"onPrimaryContainer", &GeneratedScheme::onPrimaryContainer},
    {"primaryFixed", &GeneratedScheme::primaryFixed},
    {"primaryFixedDim", &GeneratedScheme::primaryFixedDim},
    {"onPrimaryFixed", &GeneratedScheme::onPrimaryFixed},
    {"onPrimaryFixedVariant", &GeneratedScheme::onPrimaryFixedVariant},
    {"secondary", &GeneratedScheme::secondary},
    {"onSecondary", &GeneratedScheme::onSecondary},
    {"secondaryContainer", &GeneratedScheme::secondaryContainer},
    {"onSecondaryContainer", &GeneratedScheme::onSecondaryContainer},
    {"secondaryFixed", &GeneratedScheme::secondaryFixed},
    {"secondaryFixedDim", &GeneratedScheme::secondaryFixedDim},
    {"onSecondaryFixed", &GeneratedScheme::onSecondaryFixed},
    {"onSecondaryFixedVariant", &GeneratedScheme::onSecondaryFixedVariant},
    {"tertiary", &GeneratedScheme::tertiary},
    {"onTertiary", &GeneratedScheme::onTertiary},
    {"tertiaryContainer", &GeneratedScheme::tertiaryContainer},
    {"onTertiaryContainer", &GeneratedScheme::onTertiaryContainer},
    {"tertiaryFixed", &GeneratedScheme::tertiaryFixed},
    {"tertiaryFixedDim", &GeneratedScheme::tertiaryFixedDim},
    {"onTertiaryFixed", &GeneratedScheme::onTertiaryFixed},
    {"onTertiaryFixedVariant", &GeneratedScheme::onTertiaryFixedVariant},
    {"error", &GeneratedScheme::error},
    {"onError", &GeneratedScheme::onError},
    {"errorContainer", &GeneratedScheme::errorContainer},
    {"onErrorContainer", &GeneratedScheme::onErrorContainer},
    {"surface", &GeneratedScheme::surface},
    {"onSurface", &GeneratedScheme::onSurface},
    {"surfaceDim", &GeneratedScheme::surfaceDim},
    {"surfaceBright", &GeneratedScheme::surfaceBright},
    {"surfaceContainerLowest", &GeneratedScheme::surfaceContainerLowest},
    {"surfaceContainerLow", &GeneratedScheme::surfaceContainerLow},
    {"surfaceContainer", &GeneratedScheme::surfaceContainer},
    {"surfaceContainerHigh", &GeneratedScheme::surfaceContainerHigh},
    {"surfaceContainerHighest", &GeneratedScheme::surfaceContainerHighest},
    {"onSurfaceVariant", &GeneratedScheme::onSurfaceVariant},
    {"outline", &GeneratedScheme::outline},
    {"outlineVariant", &GeneratedScheme::outlineVariant},
    {"shadow", &GeneratedScheme::shadow},
    {"scrim", &GeneratedScheme::scrim},
    {"inverseSurface", &GeneratedScheme::inverseSurface},
    {"onInverseSurface", &GeneratedScheme::onInverseSurface},
    {"inversePrimary", &GeneratedScheme::inversePrimary},
    {"surfaceTint", &GeneratedScheme::surfaceTint},
};
// Compares sizes: 46 names of 4 bytes each make 184 bytes, so a role added to the struct without
// an entry above makes it 188 and stops the build. It can't tell whether a name is paired with the
// right member; that rests on the table.
static_assert(sizeof(GeneratedScheme) == std::size(roleFields) * sizeof(std::uint32_t),
              "every role of GeneratedScheme has a name here");

// Finds a role by a linear search, which is enough for 46 entries. An unknown name gives a null
// member pointer, which the caller must test before using it.
Field fieldNamed(const QByteArray &name) {
    for (const auto &[roleName, field] : roleFields) {
        // QByteArray's operator compares the characters, not the addresses, so a name built at run
        // time matches the literal in the table.
        if (name == roleName) return field;
    }
    return nullptr;
}

// Makes a failed comparison readable as a colour, where a plain integer would be printed in
// decimal. There is no padding: the colours in the tables have alpha FF and so come out with eight
// digits, but 0x00001234 would give "1234".
QByteArray hex(std::uint32_t argb) {
    return QByteArray::number(argb, 16).toUpper();
}

} // namespace

// QTest finds the private slots by name and runs each "_data" slot before its test, so the two
// names must change together. The test then runs once for every row.
class TestTonalScheme : public QObject {
    Q_OBJECT

private slots:
    void scheme_data();
    void scheme();
    void hctRoundTrip_data();
    void hctRoundTrip();
    void paletteTone_data();
    void paletteTone();
};

// Flattens the nested table into one row per seed, mode and role, so that a wrong role fails alone
// and the others are still checked. The two full cases give 92 rows and the ten short ones 70, 162
// in all.
void TestTonalScheme::scheme_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("role");
    QTest::addColumn<quint32>("expected");
    for (const SchemeCase &c : schemeCases) {
        for (const RoleColour &colour : c.colours) {
            // The row name, such as "FF217354 light primary", can be passed on the command line to
            // run that row alone. The values must follow in the order of the columns and with
            // their exact types, hence the casts to quint32.
            QTest::addRow("%s %s %s", hex(c.seed).constData(), c.dark ? "dark" : "light",
                          colour.role)
                << quint32(c.seed) << c.dark << QByteArray(colour.role) << quint32(colour.argb);
        }
    }
}

// Builds the whole scheme for each row and reads a single member from it. With seed FF217354 in
// light mode, the role "surfaceTint" must give FF206A4E, the same colour as "primary".
void TestTonalScheme::scheme() {
    QFETCH(quint32, seed);
    QFETCH(bool, dark);
    QFETCH(QByteArray, role);
    QFETCH(quint32, expected);
    const Field field = fieldNamed(role);
    // Ends the row with the role's name as the message, since reading through a null member
    // pointer is undefined. A pointer to a real member never equals null, even for the first
    // member of the struct.
    QVERIFY2(field, role.constData());
    const GeneratedScheme scheme = tonalSpotScheme(seed, dark);
    QCOMPARE(hex(scheme.*field), hex(expected));
}

// Names each row by its colour, so a colour should appear only once in hctCases.
void TestTonalScheme::hctRoundTrip_data() {
    QTest::addColumn<quint32>("argb");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    for (const HctCase &c : hctCases)
        QTest::addRow("%s", hex(c.argb).constData())
            << quint32(c.argb) << c.hue << c.chroma << c.tone;
}

// A colour's hue, chroma and tone are the reference's, and solve back to the same colour.
void TestTonalScheme::hctRoundTrip() {
    QFETCH(quint32, argb);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    const Hct hct = Hct::fromArgb(argb);
    // Only the last bits may differ, where the C library's pow() and cos() differ from
    // JavaScript's.
    constexpr double tolerance = 1e-9;
    // Seventeen significant digits identify a double exactly, so the message shows even a
    // difference in the last bits.
    QVERIFY2(qAbs(hct.hue() - hue) < tolerance, QByteArray::number(hct.hue(), 'g', 17));
    QVERIFY2(qAbs(hct.chroma() - chroma) < tolerance, QByteArray::number(hct.chroma(), 'g', 17));
    QVERIFY2(qAbs(hct.tone() - tone) < tolerance, QByteArray::number(hct.tone(), 'g', 17));
    // Solves back from the values just computed, not from the reference ones, so this checks that
    // the two conversions agree with each other. The colour gets no tolerance: all eight digits
    // must match.
    QCOMPARE(hex(Hct::from(hct.hue(), hct.chroma(), hct.tone()).argb()), hex(argb));
}

// The row name holds the whole request, for example "hue 25 chroma 84 tone 40", as several rows
// differ only in their tone.
void TestTonalScheme::paletteTone_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::addColumn<quint32>("expected");
    for (const ToneCase &c : toneCases) {
        QTest::addRow("hue %g chroma %g tone %g", c.hue, c.chroma, c.tone)
            << c.hue << c.chroma << c.tone << quint32(c.argb);
    }
}

// Builds a new palette for every row, so no row depends on a tone asked for earlier. Hue 25 and
// chroma 84 at tone 40 give FFBA1A1A, the "error" colour of the light schemes above.
void TestTonalScheme::paletteTone() {
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    QFETCH(quint32, expected);
    QCOMPARE(hex(TonalPalette(hue, chroma).tone(tone)), hex(expected));
}

// Runs without an application object, which is enough for plain arithmetic; a test that needs an
// event loop would need another main macro. The moc include has to stay, because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestTonalScheme)
#include "tst_tonalscheme.moc"
