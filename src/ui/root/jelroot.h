#pragma once

#include "platform/colorscheme.h"
#include "platform/devicechannel.h"
#include "state/appstate.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace jel {

// The root of the interface: it owns the one AppState of the run, starts it, asks the host
// whether it is a television, and tells the window which theme is in force.
class JelRoot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player creates its root at start.")
    Q_PROPERTY(jel::AppState *appState READ appState CONSTANT)
    Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY darkThemeChanged)

public:
    JelRoot(AppState::Stores stores, std::unique_ptr<DeviceChannel> device,
            QObject *parent = nullptr);
    ~JelRoot() override;

    [[nodiscard]] AppState *appState() const { return m_state; }
    // The dark theme is in force: chosen, or chosen to follow a system that is dark.
    [[nodiscard]] bool darkTheme() const { return m_darkTheme; }

    // Restores the state and loads the active playlist, then switches the TV layout on when
    // the host says it is a television. Never fails.
    QCoro::Task<> start();
    // The interface is going away: the state ends, and answers still to come are dropped.
    void remove();

Q_SIGNALS:
    void darkThemeChanged();

private:
    void updateTheme();

    AppState *m_state;
    std::unique_ptr<DeviceChannel> m_device;
    SystemColorScheme m_system;
    bool m_darkTheme = false;
    bool m_removed = false;
};

// Builds the root window in `engine` around `root` and brings it up. Returns the window, owned
// by the engine, or nullptr when the interface could not be built.
QQuickWindow *showInterface(QQmlApplicationEngine &engine, JelRoot &root);

} // namespace jel
