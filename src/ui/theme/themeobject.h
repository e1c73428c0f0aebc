/*
 * Gives QML one object whose properties are the theme's values. The colour properties come from
 * getters that each ask color() for one role, while the component settings are read straight from
 * the shared JelTheme and are not stored here. The signal changed covers the colours and the
 * change duration together; dark has a signal of its own. Two colour arrays with one slot per
 * role, a progress value and an animation hold the state of a blend between the brightnesses.
 */
#pragma once

#include "jeltheme.h"

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace jel {

// The theme in force, for QML: every colour role of the scheme, the page background, the
// panel, accent and muted colours, and the component settings. Setting `dark` switches the
// brightness; the colours blend into the new ones over the theme-change time.
class ThemeObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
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
    Q_PROPERTY(int changeDuration READ changeDuration WRITE setChangeDuration NOTIFY changed)

public:
    // The enumerators number the slots of Colors from 0, so primary is 0 and pageBackground is 26.
    // Adding or moving a role means changing colorsOf() to the same order. The enum is not
    // registered with the meta-object system, so QML reaches a role only through its property.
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
        // The one role whose value sits in JelTheme itself, beside the generated scheme and not
        // inside it.
        pageBackground,
        // Not a colour but the number of roles above it, 27, which sizes Colors. It has to stay
        // last, and as an index it would be one past the end.
        count
    };

    // The default for the parent makes the class default-constructible, which lets the QML engine
    // create the singleton by itself.
    explicit ThemeObject(QObject *parent = nullptr);

    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);
    // The time the colours take to blend into the other brightness; 0 switches at once.
    [[nodiscard]] int changeDuration() const { return m_changeDuration; }
    // The property notifies through changed, the same signal as the colours, so announcing a new
    // duration also makes QML evaluate its colour bindings again.
    void setChangeDuration(int milliseconds);

    // Every role getter below goes through here with a fixed role, so a change in how a colour is
    // worked out reaches them all. The result is returned by value, which allows a colour that is
    // stored in neither array, such as one halfway through a blend.
    [[nodiscard]] QColor color(Role role) const;
    // Also serves the accent property, which therefore cannot differ from primary; jelAccent()
    // picks the same role.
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
    // Also read by the panel property, in line with jelPanel().
    [[nodiscard]] QColor surface() const { return color(Role::surface); }
    [[nodiscard]] QColor onSurface() const { return color(Role::onSurface); }
    // Also read by the muted property, in line with jelMuted().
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

    // The component settings are declared CONSTANT, so QML bindings do not watch them for changes.
    // They have to keep the same value for the whole run and must not come to depend on the
    // brightness.
    [[nodiscard]] int cornerRadius() const { return settings().cornerRadius; }
    [[nodiscard]] int textFieldPadding() const { return settings().textFieldPadding; }
    [[nodiscard]] int outlinedButtonMinimum() const { return settings().outlinedButtonMinimum; }
    [[nodiscard]] double navigationIndicatorOpacity() const {
        return settings().navigationIndicatorOpacity;
    }
    [[nodiscard]] int tooltipDelay() const { return settings().tooltipDelay; }

Q_SIGNALS:
    // Notifies the dark property alone. A binding on a colour listens to changed instead, so it
    // does not react to this signal.
    void darkChanged();
    // Carries no role, so each emission makes QML read again every bound property that names it,
    // once per step if emitted during a blend.
    void changed();

private:
    using Colors = std::array<QColor, std::size_t(Role::count)>;
    // Being static, it depends on nothing but the theme passed in. Each colour has to land at the
    // index of its Role, since the array type cannot tell two swapped colours apart.
    static Colors colorsOf(const JelTheme &theme);
    // Reads the dark theme, the default of jelTheme(), whatever m_dark says. That makes no
    // difference as long as build() leaves the settings at their defaults in both themes.
    [[nodiscard]] const ThemeSettings &settings() const { return jelTheme().settings; }

    // The initial value is light, although jelTheme() without an argument gives the dark theme.
    bool m_dark = false;
    // Starts at the theme's own value, 200 ms. Reading it calls jelTheme(), so creating this
    // object is enough to have both themes built.
    int m_changeDuration = jelTheme().settings.themeChangeDuration;
    Colors m_from;
    Colors m_to;
    double m_progress = 1;
    // Declared last, so it is destroyed first, while the colours and the progress still exist.
    QVariantAnimation m_blend;
};

} // namespace jel
