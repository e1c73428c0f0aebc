#pragma once

#include "platform/fullscreen.h"

#include <QList>

namespace jel::test {

// Full screen as a window manager that applies at once and notes what it was told.
class FakeFullScreen final : public FullScreen {
public:
    FakeFullScreen(bool *on, QList<bool> *changes)
        : m_on(on)
        , m_changes(changes) {}
    QCoro::Task<bool> isOn() override { co_return *m_on; }
    QCoro::Task<> set(bool on) override {
        *m_on = on;
        m_changes->append(on);
        co_return;
    }

private:
    bool *m_on;
    QList<bool> *m_changes;
};

} // namespace jel::test
