#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace jel {

// Which theme the application uses.
enum class ThemePreference { system, light, dark };

// What the home screen draws behind its pages.
enum class BackgroundStyle { plain, gradient, image };

// The names used in the stored and map forms and by QML ("system", "light", ...).
[[nodiscard]] QString themePreferenceName(ThemePreference preference);
[[nodiscard]] QString backgroundStyleName(BackgroundStyle style);
// The value with exactly this name (case-sensitive); nothing for any other text.
[[nodiscard]] std::optional<ThemePreference> themePreferenceNamed(const QString &name);
[[nodiscard]] std::optional<BackgroundStyle> backgroundStyleNamed(const QString &name);

// The overlay's range: from a vivid image to a subtle one.
inline constexpr double minimumDim = 0.25;
inline constexpr double maximumDim = 0.9;
inline constexpr double defaultDim = 0.65;

// What AppearanceSettings::copyWith changes; whatever is left empty stays as it is.
struct AppearanceChanges {
    std::optional<ThemePreference> theme{};
    std::optional<BackgroundStyle> background{};
    std::optional<QString> imagePath{};
    bool clearImage = false; // wins over imagePath
    std::optional<double> dim{};
};

// The user's personal look. A value type: replaced, never changed in place.
struct AppearanceSettings {
    ThemePreference theme = ThemePreference::system;
    BackgroundStyle background = BackgroundStyle::plain;
    // Absolute path of the background image (normally the program's own copy).
    std::optional<QString> imagePath{};
    // Opacity of the overlay drawn over the image.
    double dim = defaultDim;

    // A new record with `changes` applied and the overlay limited to its range. A dim that is
    // not a number keeps the current one.
    [[nodiscard]] AppearanceSettings copyWith(const AppearanceChanges &changes = {}) const;

    // The map form: "theme" and "background" by name, "imagePath" (a null QVariant when there
    // is none) and "dim" as a double.
    [[nodiscard]] QVariantMap toJson() const;
    // Reads a map form and repairs whatever does not fit, so it never fails.
    [[nodiscard]] static AppearanceSettings fromJson(const QVariantMap &map);

    friend bool operator==(const AppearanceSettings &, const AppearanceSettings &) = default;
};

} // namespace jel
