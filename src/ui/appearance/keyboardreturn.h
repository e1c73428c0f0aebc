#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Gives the keyboard back after a wait. While `held`, the controls of `area` may be disabled,
// which takes the keyboard from the one that had it, and a dialog may take it too; once
// `held` ends, the keyboard goes back to the control of `area` it was last on, or to
// `fallback` when that control is hidden now. It stays where it is when it has found a
// control of its own meanwhile, and when it was never on the area.
class KeyboardReturn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY changed)
    Q_PROPERTY(QQuickItem *fallback READ fallback WRITE setFallback NOTIFY changed)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);
    [[nodiscard]] QQuickItem *fallback() const { return m_fallback; }
    void setFallback(QQuickItem *fallback);
    [[nodiscard]] bool held() const { return m_held; }
    void setHeld(bool held);

    // The control of the area the keyboard was last on.
    [[nodiscard]] QQuickItem *control() const { return m_control; }

Q_SIGNALS:
    void changed();

private:
    void watchWindow();
    void remember();
    void giveBack();

    QPointer<QQuickItem> m_area;
    QPointer<QQuickItem> m_fallback;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_control;
    bool m_held = false;
    QMetaObject::Connection m_windowFocus;
    QMetaObject::Connection m_areaWindow;
    QMetaObject::Connection m_enabled;
};

} // namespace jel
