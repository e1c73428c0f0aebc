#pragma once

#include "generatedscheme.h"

#include <QColor>
#include <QStringList>

namespace jel {

enum class Brightness { light, dark };

// What the components of the theme are drawn with, beyond the colours.
struct ThemeSettings {
    int cornerRadius = 12;
    int textFieldPadding = 18;
    int outlinedButtonMinimum = 48;
    double navigationIndicatorOpacity = 0.12;
    int tooltipDelay = 500;
    int themeChangeDuration = 200;
};

// The application's look for one brightness.
struct JelTheme {
    Brightness brightness = Brightness::dark;
    // Generated from the brand's seed colour, with the brand's own roles put in.
    GeneratedScheme scheme;
    std::uint32_t pageBackground = 0;
    // The first family installed is used.
    QStringList fontFamilies;
    ThemeSettings settings;
};

inline constexpr std::uint32_t brandSeed = 0xFF217354;

// Built once per brightness.
[[nodiscard]] const JelTheme &jelTheme(Brightness brightness = Brightness::dark);

[[nodiscard]] QColor jelAccent(const JelTheme &theme);
[[nodiscard]] QColor jelMuted(const JelTheme &theme);
[[nodiscard]] QColor jelPanel(const JelTheme &theme);

// Makes the theme's font the application's default, so every text starts from it.
void installThemeFont();

} // namespace jel
