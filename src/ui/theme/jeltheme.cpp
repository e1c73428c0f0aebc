/*
 * Builds one light and one dark theme from the brand's seed and hands out references to them;
 * small helpers pick single colours out of a theme as QColor, and the theme's font families are
 * put on the application's default font.
 */
#include "jeltheme.h"

#include <QFont>
#include <QGuiApplication>

namespace jel {

namespace {

JelTheme build(Brightness brightness) {
    const bool dark = brightness == Brightness::dark;
    JelTheme theme;
    theme.brightness = brightness;
    theme.scheme = tonalSpotScheme(brandSeed, dark);
    // The brand's own colours replace what the generator gives for these roles.
    GeneratedScheme &s = theme.scheme;
    // These assignments must come after tonalSpotScheme(), whose result replaces the whole scheme.
    // Roles not listed here, such as the containers and the error colours, stay as generated.
    s.primary = dark ? 0xFF91D7B3 : 0xFF226347;
    s.secondary = dark ? 0xFFB4C0B5 : 0xFF526457;
    s.tertiary = dark ? 0xFFDACDAE : 0xFF756545;
    s.onPrimary = dark ? 0xFF16171A : 0xFFFFFFFF;
    s.surface = dark ? 0xFF1B201C : 0xFFFFFFFF;
    s.onSurface = dark ? 0xFFF1F1F3 : 0xFF202126;
    s.onSurfaceVariant = dark ? 0xFFABADB4 : 0xFF62656E;
    s.outlineVariant = dark ? 0xFF34353B : 0xFFE3E4E8;
    theme.pageBackground = dark ? 0xFF111411 : 0xFFF4F3EE;
    // Segoe UI where the system has it; Inter, installed with the player, everywhere else.
    theme.fontFamilies = {QStringLiteral("Segoe UI"), QStringLiteral("Inter")};
    return theme;
}

} // namespace

const JelTheme &jelTheme(Brightness brightness) {
    // Both themes are built on the first call, whichever one is asked for, and live until the
    // program ends, so a caller may keep the reference.
    static const JelTheme light = build(Brightness::light);
    static const JelTheme dark = build(Brightness::dark);
    return brightness == Brightness::dark ? dark : light;
}

QColor jelAccent(const JelTheme &theme) {
    return QColor::fromRgba(theme.scheme.primary);
}

QColor jelMuted(const JelTheme &theme) {
    return QColor::fromRgba(theme.scheme.onSurfaceVariant);
}

QColor jelPanel(const JelTheme &theme) {
    return QColor::fromRgba(theme.scheme.surface);
}

void installThemeFont() {
    // Starting from the current default font keeps its size and weight; only the families change.
    QFont font = QGuiApplication::font();
    font.setFamilies(jelTheme().fontFamilies);
    QGuiApplication::setFont(font);
}

} // namespace jel
