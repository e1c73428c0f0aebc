#pragma once

#include "jeltheme.h"

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <array>

namespace jel {

// The colours of one brightness for a part of the interface, and the blend into the other
// brightness: the colours move to the new ones over the change time. Every scope of the
// interface that sets its own brightness has one; see ThemeScope.
class ThemePalette : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,
        onPrimary,
        primaryContainer,
        onPrimaryContainer,
        secondary,
        onSecondary,
        secondaryContainer,
        onSecondaryContainer,
        tertiary,
        error,
        onError,
        errorContainer,
        onErrorContainer,
        surface,
        onSurface,
        onSurfaceVariant,
        surfaceContainerLow,
        surfaceContainer,
        surfaceContainerHigh,
        surfaceContainerHighest,
        outline,
        outlineVariant,
        inverseSurface,
        onInverseSurface,
        scrim,
        shadow,
        pageBackground,
        count
    };

    explicit ThemePalette(bool dark = false, QObject *parent = nullptr);

    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);
    // The time the colours take to blend into the other brightness; 0 switches at once.
    [[nodiscard]] int changeDuration() const { return m_changeDuration; }
    void setChangeDuration(int milliseconds);

    [[nodiscard]] QColor color(Role role) const;

Q_SIGNALS:
    void changed();

private:
    using Colors = std::array<QColor, std::size_t(Role::count)>;
    static Colors colorsOf(const JelTheme &theme);

    bool m_dark = false;
    int m_changeDuration = jelTheme().settings.themeChangeDuration;
    Colors m_from;
    Colors m_to;
    double m_progress = 1;
    QVariantAnimation m_blend;
};

} // namespace jel
