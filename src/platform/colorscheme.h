#pragma once

#include <QDBusMessage>
#include <QObject>
#include <optional>

namespace jel {

// Whether the system asks applications for a dark look, kept up to date while the player runs.
class SystemColorScheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    explicit SystemColorScheme(QObject *parent = nullptr);
    [[nodiscard]] bool dark() const { return m_dark; }

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // The desktop's settings portal reports a changed setting (Linux).
    void portalSettingChanged(const QDBusMessage &message);

private:
    void portalPreference(uint value);
    void update();

    std::optional<bool> m_preference; // what the desktop says, when it says anything
    bool m_dark = false;
};

} // namespace jel
