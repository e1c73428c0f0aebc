#pragma once

#include "pagehost.h"
#include "platform/colorscheme.h"
#include "platform/devicechannel.h"
#include "state/appstate.h"
#include "ui/details/episodespage.h"
#include "ui/details/moviedetailspage.h"
#include "ui/player/playbackcontroller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class QQmlNetworkAccessManagerFactory;

namespace jel {

// The root of the interface: it owns the one AppState of the run, starts it, asks the host
// whether it is a television, and tells the window which theme is in force.
class JelRoot : public PageHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player creates its root at start.")
    Q_PROPERTY(jel::AppState *appState READ appState CONSTANT)
    Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY darkThemeChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    JelRoot(AppState::Stores stores, std::unique_ptr<DeviceChannel> device,
            QObject *parent = nullptr);
    ~JelRoot() override;

    [[nodiscard]] AppState *appState() const { return m_state; }
    // The dark theme is in force: chosen, or chosen to follow a system that is dark.
    [[nodiscard]] bool darkTheme() const { return m_darkTheme; }
    // A transient notice over every page, gone after a few seconds; "" when none shows.
    [[nodiscard]] QString notice() const { return m_notice; }

    // Restores the state and loads the active playlist, then switches the TV layout on when
    // the host says it is a television. Never fails.
    QCoro::Task<> start();
    // The interface is going away: the state ends, and answers still to come are dropped.
    void remove();
    // The application quits: open players close and save where they stand, then, once every
    // save has ended, the root is removed. Never fails.
    QCoro::Task<> quit();
    // How the players of the playback screen draw and sound; tests play without either.
    void setPlayerOptions(MpvPlayer::Options options) { m_playerOptions = std::move(options); }

    // Shows the playback screen over the current one, playing `item` and stepping through
    // `lineup`; ends when the screen has closed. A player that cannot start is a notice. Never
    // fails.
    QCoro::Task<MediaItem> play(MediaItem item, QList<MediaItem> lineup, bool resume) override;
    QCoro::Task<MediaItem> replay(MediaItem channel, Programme programme,
                                  QList<MediaItem> lineup) override;
    // Shows a movie's details page, or a series' episodes, over the current screen; ends when
    // the page has closed.
    QCoro::Task<> showMovie(MediaItem movie) override;
    QCoro::Task<> showEpisodes(MediaItem series, PlaylistSource source) override;
    // The window the playback screen puts in full screen.
    void setWindow(QQuickWindow *window) { m_window = window; }
    // The playback screen was taken off: its player goes.
    Q_INVOKABLE void endPlayback(jel::PlaybackController *controller);

Q_SIGNALS:
    void darkThemeChanged();
    void noticeChanged();
    // The page for `controller` goes on top of the current one.
    void playbackOpened(jel::PlaybackController *controller);
    // The page goes on top of the current one; it asks to come off with `closeRequested`.
    void movieOpened(jel::MovieDetailsPage *page);
    void episodesOpened(jel::EpisodesPage *page);

private:
    void updateTheme();
    void toast(const QString &message);
    // Waits for `page`, just shown, to close, and lets it go then.
    static QCoro::Task<> untilClosed(FullPage *page);
    // Shows the playback screen for `opening` until it has closed; see play().
    QCoro::Task<MediaItem> showPlayback(PlaybackController::Opening opening);

    AppState *m_state;
    std::unique_ptr<DeviceChannel> m_device;
    SystemColorScheme m_system;
    bool m_darkTheme = false;
    bool m_removed = false;
    QPointer<QQuickWindow> m_window;
    MpvPlayer::Options m_playerOptions;
    QString m_notice;
    QTimer m_noticeTimer;
};

// Makes `engine` ready for the interface: it finds the QML modules linked into the program, and
// fetches what QML asks for over the network (artwork) by the player's rules, or by `network`'s
// when given, which must outlive the engine. Every engine that shows the interface's QML goes
// through here.
void prepareEngine(QQmlEngine &engine, QQmlNetworkAccessManagerFactory *network = nullptr);

// Builds the root window in `engine` around `root` and brings it up. Returns the window, owned
// by the engine, or nullptr when the interface could not be built.
QQuickWindow *showInterface(QQmlApplicationEngine &engine, JelRoot &root);

} // namespace jel
