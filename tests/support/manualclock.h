#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace jel::test {

// The clock of every animation, moved on by the test alone from when it takes over until it
// releases it or goes. QML tests reach it as `clock`.
class ManualClock : public QAnimationDriver {
    Q_OBJECT

public:
    using QAnimationDriver::QAnimationDriver;

    // Takes over from the real clock; the animations started so far count from here.
    Q_INVOKABLE void take() {
        install();
        begin();
    }
    Q_INVOKABLE void release() { uninstall(); }
    Q_INVOKABLE void advanceBy(int milliseconds) {
        begin();
        m_elapsed += milliseconds;
        advance();
        QCoreApplication::processEvents();
    }
    [[nodiscard]] qint64 elapsed() const override { return m_elapsed; }

private:
    // Animations begin on the turn after they start, and count from the tick after that.
    void begin() {
        QCoreApplication::processEvents();
        advance();
        QCoreApplication::processEvents();
    }

    qint64 m_elapsed = 0;
};

} // namespace jel::test
