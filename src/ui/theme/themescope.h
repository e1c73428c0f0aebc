#pragma once

#include "themepalette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <memory>

namespace jel {

// The theme in force at a place of the interface, for QML as the attached `Theme`: every
// colour role, the page background, the panel, accent and muted colours, and the component
// settings. A part of the interface that sets `Theme.dark` has its own brightness, which
// everything under it follows (the playback screen is dark over a light home screen); the
// rest follows the nearest such part above it, the window at the top. Popups follow the item
// they belong to, not the window's overlay they are drawn in.
class ThemeScope : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_ATTACHED(ThemeScope)
    QML_UNCREATABLE("Theme is read and set as an attached property.")
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(int changeDuration READ changeDuration WRITE setChangeDuration NOTIFY changed)
    Q_PROPERTY(int defaultChangeDuration READ defaultChangeDuration CONSTANT)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor accent READ primary NOTIFY changed)
    Q_PROPERTY(QColor muted READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor panel READ surface NOTIFY changed)
    Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(int textFieldPadding READ textFieldPadding CONSTANT)
    Q_PROPERTY(int outlinedButtonMinimum READ outlinedButtonMinimum CONSTANT)
    Q_PROPERTY(double navigationIndicatorOpacity READ navigationIndicatorOpacity CONSTANT)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)

public:
    using Role = ThemePalette::Role;

    explicit ThemeScope(QObject *owner);
    ~ThemeScope() override;
    static ThemeScope *qmlAttachedProperties(QObject *owner) { return new ThemeScope(owner); }

    // The brightness in force here; setting it gives this part its own.
    [[nodiscard]] bool dark() const { return palette().dark(); }
    void setDark(bool dark);
    // The blend time of this part's own brightness changes.
    [[nodiscard]] int changeDuration() const { return palette().changeDuration(); }
    void setChangeDuration(int milliseconds);
    [[nodiscard]] static int defaultChangeDuration() {
        return jelTheme().settings.themeChangeDuration;
    }
    // Whether this part set its own brightness.
    [[nodiscard]] bool ownsPalette() const { return m_own != nullptr; }

    [[nodiscard]] QColor color(Role role) const { return palette().color(role); }
    [[nodiscard]] QColor primary() const { return color(Role::primary); }
    [[nodiscard]] QColor onPrimary() const { return color(Role::onPrimary); }
    [[nodiscard]] QColor primaryContainer() const { return color(Role::primaryContainer); }
    [[nodiscard]] QColor onPrimaryContainer() const { return color(Role::onPrimaryContainer); }
    [[nodiscard]] QColor secondary() const { return color(Role::secondary); }
    [[nodiscard]] QColor onSecondary() const { return color(Role::onSecondary); }
    [[nodiscard]] QColor secondaryContainer() const { return color(Role::secondaryContainer); }
    [[nodiscard]] QColor onSecondaryContainer() const { return color(Role::onSecondaryContainer); }
    [[nodiscard]] QColor tertiary() const { return color(Role::tertiary); }
    [[nodiscard]] QColor error() const { return color(Role::error); }
    [[nodiscard]] QColor onError() const { return color(Role::onError); }
    [[nodiscard]] QColor errorContainer() const { return color(Role::errorContainer); }
    [[nodiscard]] QColor onErrorContainer() const { return color(Role::onErrorContainer); }
    [[nodiscard]] QColor surface() const { return color(Role::surface); }
    [[nodiscard]] QColor onSurface() const { return color(Role::onSurface); }
    [[nodiscard]] QColor onSurfaceVariant() const { return color(Role::onSurfaceVariant); }
    [[nodiscard]] QColor surfaceContainerLow() const { return color(Role::surfaceContainerLow); }
    [[nodiscard]] QColor surfaceContainer() const { return color(Role::surfaceContainer); }
    [[nodiscard]] QColor surfaceContainerHigh() const { return color(Role::surfaceContainerHigh); }
    [[nodiscard]] QColor surfaceContainerHighest() const {
        return color(Role::surfaceContainerHighest);
    }
    [[nodiscard]] QColor outline() const { return color(Role::outline); }
    [[nodiscard]] QColor outlineVariant() const { return color(Role::outlineVariant); }
    [[nodiscard]] QColor inverseSurface() const { return color(Role::inverseSurface); }
    [[nodiscard]] QColor onInverseSurface() const { return color(Role::onInverseSurface); }
    [[nodiscard]] QColor scrim() const { return color(Role::scrim); }
    [[nodiscard]] QColor shadow() const { return color(Role::shadow); }
    [[nodiscard]] QColor pageBackground() const { return color(Role::pageBackground); }

    [[nodiscard]] static int cornerRadius() { return settings().cornerRadius; }
    [[nodiscard]] static int textFieldPadding() { return settings().textFieldPadding; }
    [[nodiscard]] static int outlinedButtonMinimum() { return settings().outlinedButtonMinimum; }
    [[nodiscard]] static double navigationIndicatorOpacity() {
        return settings().navigationIndicatorOpacity;
    }
    [[nodiscard]] static int tooltipDelay() { return settings().tooltipDelay; }

    // The theme in force at `object`: the palette of the nearest part at or above it that has
    // its own, else the light one of a window that set none.
    [[nodiscard]] static ThemePalette &paletteAt(const QObject *object);

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] static const ThemeSettings &settings() { return jelTheme().settings; }
    [[nodiscard]] const ThemePalette &palette() const;

private Q_SLOTS:
    // Looks for the palette in force again: the owner moved, or a part gained its own.
    void resolve();

private:
    QObject *m_owner;
    std::unique_ptr<ThemePalette> m_own;
    QPointer<ThemePalette> m_palette;
    int m_changeDuration = defaultChangeDuration();
};

} // namespace jel
