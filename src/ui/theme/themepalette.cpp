/*
 * Holds the colours of one brightness and moves them to the other. setDark() stores the colours
 * shown now as the start and the new theme's as the goal, then lets the animation drive m_progress
 * from 0 to 1. Each step emits changed, and listeners call color() again, which mixes the two
 * arrays on demand, so no blended colour is stored between calls.
 */
#include "themepalette.h"

namespace jel {

namespace {

// Blends each channel linearly, alpha included: from 0.2 to 0.8 at progress 0.25 gives 0.2 + 0.6 *
// 0.25 = 0.35.
QColor mix(const QColor &from, const QColor &to, double progress) {
    const auto blend = [progress](float a, float b) { return a + (b - a) * float(progress); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace

// m_from is declared before m_to and so is initialised first, which the copy into m_to relies on.
// With m_progress at 1, the palette starts settled, with no blend.
ThemePalette::ThemePalette(bool dark, QObject *parent)
    : QObject(parent)
    , m_dark(dark)
    , m_from(colorsOf(jelTheme(dark ? Brightness::dark : Brightness::light)))
    , m_to(m_from) {
    m_blend.setStartValue(0.0);
    m_blend.setEndValue(1.0);
    connect(&m_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        Q_EMIT changed();
    });
}

void ThemePalette::setDark(bool dark) {
    if (m_dark == dark) return;
    m_dark = dark;
    // A switch during a blend starts from the colours shown now.
    Colors shown;
    // color() reads m_from, m_to and m_progress, so the snapshot has to be finished before any of
    // them changes. A channel going from 0 to 1 and switched back at progress 0.4 starts its
    // return at 0.4, without a jump.
    for (std::size_t role = 0; role < shown.size(); ++role)
        shown[role] = color(Role(role));
    m_from = shown;
    m_to = colorsOf(jelTheme(dark ? Brightness::dark : Brightness::light));
    m_blend.stop();
    // Without a blend the animation never runs, so the progress is completed and the change
    // announced here.
    if (m_changeDuration <= 0) {
        m_progress = 1;
        Q_EMIT changed();
        return;
    }
    m_progress = 0;
    m_blend.setDuration(m_changeDuration);
    m_blend.start();
}

// A blend already running keeps its length; the new value is used at the next setDark().
void ThemePalette::setChangeDuration(int milliseconds) {
    if (m_changeDuration == milliseconds) return;
    m_changeDuration = milliseconds;
    Q_EMIT changed();
}

QColor ThemePalette::color(Role role) const {
    const auto index = std::size_t(role);
    // A finished blend returns the stored goal exactly, without the float rounding of mix().
    if (m_progress >= 1) return m_to[index];
    return mix(m_from[index], m_to[index], m_progress);
}

ThemePalette::Colors ThemePalette::colorsOf(const JelTheme &theme) {
    const GeneratedScheme &s = theme.scheme;
    // The order must match Role entry for entry, as color() uses the enumerator as the index. A
    // missing entry at the end would still compile and leave an invalid QColor.
    return {
        QColor::fromRgba(s.primary),
        QColor::fromRgba(s.onPrimary),
        QColor::fromRgba(s.primaryContainer),
        QColor::fromRgba(s.onPrimaryContainer),
        QColor::fromRgba(s.secondary),
        QColor::fromRgba(s.onSecondary),
        QColor::fromRgba(s.secondaryContainer),
        QColor::fromRgba(s.onSecondaryContainer),
        QColor::fromRgba(s.tertiary),
        QColor::fromRgba(s.error),
        QColor::fromRgba(s.onError),
        QColor::fromRgba(s.errorContainer),
        QColor::fromRgba(s.onErrorContainer),
        QColor::fromRgba(s.surface),
        QColor::fromRgba(s.onSurface),
        QColor::fromRgba(s.onSurfaceVariant),
        QColor::fromRgba(s.surfaceContainerLow),
        QColor::fromRgba(s.surfaceContainer),
        QColor::fromRgba(s.surfaceContainerHigh),
        QColor::fromRgba(s.surfaceContainerHighest),
        QColor::fromRgba(s.outline),
        QColor::fromRgba(s.outlineVariant),
        QColor::fromRgba(s.inverseSurface),
        QColor::fromRgba(s.onInverseSurface),
        QColor::fromRgba(s.scrim),
        QColor::fromRgba(s.shadow),
        QColor::fromRgba(theme.pageBackground),
    };
}

} // namespace jel
