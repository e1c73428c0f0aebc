#pragma once

#include <QCoroTask>
#include <QPointer>
#include <memory>

class QWindow;

namespace jel {

// The window manager's full screen, as the playback screen uses it.
class FullScreen {
public:
    virtual ~FullScreen() = default;
    virtual QCoro::Task<bool> isOn() = 0;
    // Ends once the window manager has applied it.
    virtual QCoro::Task<> set(bool on) = 0;
};

// The full screen of `window`; a window that is gone counts as not in full screen.
[[nodiscard]] std::unique_ptr<FullScreen> windowFullScreen(QWindow *window);

} // namespace jel
