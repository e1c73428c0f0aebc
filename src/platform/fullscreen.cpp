#include "fullscreen.h"

#include <QCoroTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace jel {

namespace {

class WindowFullScreen final : public FullScreen {
    static constexpr int applyLimit = 1000; // milliseconds
    static constexpr int applyStep = 10;

public:
    explicit WindowFullScreen(QWindow *window)
        : m_window(window) {}

    QCoro::Task<bool> isOn() override {
        co_return m_window && (m_window->windowStates() & Qt::WindowFullScreen);
    }

    QCoro::Task<> set(bool on) override {
        if (!m_window) co_return;
        const Qt::WindowStates states = m_window->windowStates();
        m_window->setWindowStates(on ? (states | Qt::WindowFullScreen)
                                     : (states & ~Qt::WindowFullScreen));
        // The window manager applies it a moment later, or never when there is none: wait
        // until the window covers its screen, or has its own size back, for a second at most.
        // Leaving, a manager may move the window before it gives the size back.
        const QPointer<QWindow> window = m_window;
        const auto applied = [&window, on] {
            if (!window || !window->isVisible()) return true;
            const QRect screen = window->screen()->geometry();
            return on ? window->geometry() == screen : window->geometry().size() != screen.size();
        };
        for (int waited = 0; !applied() && waited < applyLimit; waited += applyStep) {
            QTimer step;
            step.setSingleShot(true);
            step.start(applyStep);
            co_await step;
        }
    }

private:
    QPointer<QWindow> m_window;
};

} // namespace

std::unique_ptr<FullScreen> windowFullScreen(QWindow *window) {
    return std::make_unique<WindowFullScreen>(window);
}

} // namespace jel
