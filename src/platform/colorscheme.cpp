/*
 * Tracks whether the system asks for a dark look and signals when the answer changes. On Linux the
 * desktop portal's setting is read once over D-Bus and then followed through its change signal;
 * without a preference from it the application palette decides. On Windows the registry value,
 * when present, overrides both. Each source ends in update(), the one place that sets the result
 * and emits the signal.
 */
#include "colorscheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif
#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace jel {

namespace {

#ifdef Q_OS_LINUX
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Settings values may arrive wrapped in more than one variant.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
#endif

bool paletteIsDark() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    // Judged by contrast, since a palette does not say whether it is dark: a window darker than
    // its text counts as dark, equal lightness as light.
    return window.lightness() < text.lightness();
}

} // namespace

SystemColorScheme::SystemColorScheme(QObject *parent)
    : QObject(parent) {
    if (qApp) qApp->installEventFilter(this);
#ifdef Q_OS_LINUX
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Subscribed before the first read is sent, so a change made in between is not missed.
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                    this, SLOT(portalSettingChanged(QDBusMessage)));
        QDBusMessage read = QDBusMessage::createMethodCall(
            portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        read << appearanceGroup << colorSchemeKey;
        // The call is asynchronous, so construction does not wait for the portal. The watcher
        // belongs to this object and the callback is tied to it, so neither outlives it.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *call) {
                    call->deleteLater();
                    const QDBusPendingReply<QDBusVariant> reply = *call;
                    // Where the portal is absent or lacks the setting, the error leaves the
                    // preference unset and the palette goes on deciding.
                    if (!reply.isError()) portalPreference(unwrap(reply.argumentAt(0)).toUInt());
                });
    }
#endif
    // Gives an answer at once; the portal's reply may correct it later.
    update();
}

bool SystemColorScheme::eventFilter(QObject *watched, QEvent *event) {
    // A filter on the application object sees the events of its other objects too, hence the test
    // on `watched`.
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        update();
    // The base filter consumes nothing, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void SystemColorScheme::portalSettingChanged(const QDBusMessage &message) {
#ifdef Q_OS_LINUX
    const QList<QVariant> arguments = message.arguments();
    // The signal is sent for other settings as well, with group, key and value as arguments. The
    // size is tested first because at() needs a valid index.
    if (arguments.size() == 3 && arguments.at(0).toString() == appearanceGroup &&
        arguments.at(1).toString() == colorSchemeKey)
        portalPreference(unwrap(arguments.at(2)).toUInt());
#else
    Q_UNUSED(message)
#endif
}

// 1 asks for dark, 2 for light, anything else leaves it to the palette.
void SystemColorScheme::portalPreference(uint value) {
    // A value that is not a number was read as 0 and so clears the preference.
    m_preference = value == 1   ? std::optional(true)
                   : value == 2 ? std::optional(false)
                                : std::nullopt;
    update();
}

void SystemColorScheme::update() {
    bool dark = m_preference.value_or(paletteIsDark());
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
                       "Personalize"),
        QSettings::NativeFormat);
    // If the value is missing, the answer found above stands; 0 means that apps should be dark.
    if (personalize.contains(QStringLiteral("AppsUseLightTheme")))
        dark = personalize.value(QStringLiteral("AppsUseLightTheme")).toInt() == 0;
#endif
    // Several sources may report the same change; only the first that alters the answer emits. The
    // new value is stored beforehand, so slots already see it.
    if (dark == m_dark) return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

} // namespace jel
