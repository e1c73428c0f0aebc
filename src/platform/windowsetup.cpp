#include "windowsetup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace jel {

namespace {

constexpr QSize startSize(1280, 820);
constexpr QSize minimumSize(640, 480);

QScreen *screenUnderPointer() {
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

void prepareWindow(QWindow &window) {
    // The system's own title bar and window buttons.
    window.setFlag(Qt::FramelessWindowHint, false);
    // Whatever state the host brought it up in, it starts as a normal window.
    window.setWindowStates(Qt::WindowNoState);
    window.resize(startSize);

    if (QScreen *screen = screenUnderPointer()) {
        QRect area = screen->availableGeometry();
        if (area.isEmpty()) area = screen->geometry();
        window.setFramePosition(QPoint(area.left() + (area.width() - startSize.width()) / 2,
                                       area.top() + (area.height() - startSize.height()) / 2));
    }
    window.setMinimumSize(minimumSize);
    window.setTitle(QStringLiteral("JEL Player"));
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace jel
