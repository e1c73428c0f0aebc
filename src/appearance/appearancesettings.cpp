/*
 * Turns an appearance record into a map of named values and back, and derives changed records from
 * existing ones. Both directions share the key constants and the name functions, so a name written
 * by toJson is one that fromJson recognises. A map value of the wrong type leaves its field at the
 * default instead of failing the read. copyWith and fromJson both bring the dim into range, while
 * toJson writes it as it stands.
 */
#include "appearancesettings.h"

#include <QMetaType>
#include <algorithm>
#include <array>
#include <cmath>

namespace jel {

namespace {

// The lookups by name walk these two lists, so an enumerator left out here could still be written
// by name but would not be found again when read.
constexpr std::array themes{ThemePreference::system, ThemePreference::light, ThemePreference::dark};
constexpr std::array backgrounds{BackgroundStyle::plain, BackgroundStyle::gradient,
                                 BackgroundStyle::image};

// PreferencesAppearanceStore spells the same four keys as literals of its own, so a key renamed
// here has to be renamed there too, or the stored value is passed over for the default.
const QString themeKey = QStringLiteral("theme");
const QString backgroundKey = QStringLiteral("background");
const QString imagePathKey = QStringLiteral("imagePath");
const QString dimKey = QStringLiteral("dim");

bool isText(const QVariant &value) {
    return value.typeId() == QMetaType::QString;
}

// Integers count as numbers here; booleans and texts that happen to look like numbers do not.
bool isNumber(const QVariant &value) {
    // The exact type is tested because QVariant's own conversion is more generous: true would turn
    // into 1 and the text "0.5" into 0.5.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// 0.1 gives 0.25 and 1.0 gives 0.9. NaN is not caught here, so both callers filter it out first.
double limitDim(double dim) {
    return std::clamp(dim, minimumDim, maximumDim);
}

} // namespace

QString themePreferenceName(ThemePreference preference) {
    switch (preference) {
    case ThemePreference::system:
        return QStringLiteral("system");
    case ThemePreference::light:
        return QStringLiteral("light");
    case ThemePreference::dark:
        return QStringLiteral("dark");
    }
    return {};
}

QString backgroundStyleName(BackgroundStyle style) {
    switch (style) {
    case BackgroundStyle::plain:
        return QStringLiteral("plain");
    case BackgroundStyle::gradient:
        return QStringLiteral("gradient");
    case BackgroundStyle::image:
        return QStringLiteral("image");
    }
    return {};
}

std::optional<ThemePreference> themePreferenceNamed(const QString &name) {
    for (const ThemePreference preference : themes) {
        // Comparing with the written name keeps both directions in step. The match is exact, so
        // "Dark" finds nothing.
        if (themePreferenceName(preference) == name) return preference;
    }
    return std::nullopt;
}

std::optional<BackgroundStyle> backgroundStyleNamed(const QString &name) {
    for (const BackgroundStyle style : backgrounds) {
        if (backgroundStyleName(style) == name) return style;
    }
    return std::nullopt;
}

AppearanceSettings AppearanceSettings::copyWith(const AppearanceChanges &changes) const {
    AppearanceSettings next = *this;
    if (changes.theme) next.theme = *changes.theme;
    if (changes.background) next.background = *changes.background;
    if (changes.clearImage)
        next.imagePath.reset();
    else if (changes.imagePath)
        next.imagePath = changes.imagePath;
    // std::clamp passes a NaN through, which would break the range every reader relies on.
    if (changes.dim && !std::isnan(*changes.dim)) next.dim = *changes.dim;
    // Done even when no dim was asked for, so copying a record whose dim was set out of range
    // directly also repairs it.
    next.dim = limitDim(next.dim);
    return next;
}

QVariantMap AppearanceSettings::toJson() const {
    return {
        {themeKey, themePreferenceName(theme)},
        {backgroundKey, backgroundStyleName(background)},
        {imagePathKey, imagePath ? QVariant(*imagePath) : QVariant()},
        {dimKey, dim},
    };
}

AppearanceSettings AppearanceSettings::fromJson(const QVariantMap &map) {
    AppearanceSettings settings;
    const QVariant theme = map.value(themeKey);
    if (isText(theme)) {
        settings.theme = themePreferenceNamed(theme.toString()).value_or(ThemePreference::system);
    }
    const QVariant background = map.value(backgroundKey);
    if (isText(background)) {
        settings.background =
            backgroundStyleNamed(background.toString()).value_or(BackgroundStyle::plain);
    }
    const QVariant imagePath = map.value(imagePathKey);
    // The null that toJson writes for a missing image is not text, so the path stays unset.
    if (isText(imagePath)) settings.imagePath = imagePath.toString();
    // The image style needs an image; the path itself is kept as it was found.
    if (settings.background == BackgroundStyle::image &&
        (!settings.imagePath || settings.imagePath->isEmpty())) {
        settings.background = BackgroundStyle::plain;
    }
    const QVariant dim = map.value(dimKey);
    const double number = isNumber(dim) ? dim.toDouble() : defaultDim;
    // An infinite dim, which the store's readDim can deliver, gives the default 0.65, whereas a
    // finite 5 is limited to 0.9.
    settings.dim = std::isfinite(number) ? limitDim(number) : defaultDim;
    return settings;
}

} // namespace jel
