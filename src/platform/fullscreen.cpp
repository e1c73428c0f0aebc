#include "fullscreen.h"

#include <QWindow>

namespace jel {

namespace {

class WindowFullScreen final : public FullScreen {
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
        co_return;
    }

private:
    QPointer<QWindow> m_window;
};

} // namespace

std::unique_ptr<FullScreen> windowFullScreen(QWindow *window) {
    return std::make_unique<WindowFullScreen>(window);
}

} // namespace jel
