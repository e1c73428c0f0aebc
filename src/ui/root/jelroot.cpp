/*
 * Runs the interface from start to quit and shows screens over one another. To show one, it
 * creates a controller or page as a child of the root, emits a signal that hands it to the
 * interface, and suspends until that object reports its end. The root or the object may be gone
 * when a coroutine wakes, so guarded pointers are tested after the waits. The theme is worked out
 * from the user's preference and the system's scheme whenever either changes.
 */
#include "jelroot.h"

#include "focuslog.h"
#include "platform/windowsetup.h"
#include "ui/components/artworknetwork.h"
#include "ui/theme/jeltheme.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

namespace jel {

JelRoot::JelRoot(AppState::Stores stores, std::unique_ptr<DeviceChannel> device, QObject *parent)
    : PageHost(parent)
    , m_state(new AppState(std::move(stores), this))
    , m_device(std::move(device)) {
    connect(m_state->appearance(), &AppearanceController::changed, this, &JelRoot::updateTheme);
    connect(&m_system, &SystemColorScheme::darkChanged, this, &JelRoot::updateTheme);
    // Neither signal reports the value it starts from, so the first theme is worked out here.
    updateTheme();
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(std::chrono::seconds(4));
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { toast({}); });
}

JelRoot::~JelRoot() {
    // The state is a child, deleted only later by QObject's destructor, so it can still be
    // disposed of here.
    remove();
}

QCoro::Task<> JelRoot::start() {
    QPointer<JelRoot> self(this);
    QCoro::Task<> initializing = m_state->initialize();
    co_await std::move(initializing);
    // The guarded pointer must be tested first: m_removed is a member and cannot be read once the
    // root is gone.
    if (!self || m_removed) co_return;
    bool television = false;
    try {
        QCoro::Task<bool> asking = m_device->isTv();
        television = co_await std::move(asking);
    } catch (...) {
        // No channel, or one that failed: not a television.
    }
    if (!self || m_removed || !television) co_return;
    try {
        QCoro::Task<> switching = m_state->setTvMode(true);
        co_await std::move(switching);
    } catch (...) {
        // TV mode is on for this run; it could not be kept for the next.
    }
}

void JelRoot::remove() {
    if (m_removed) return;
    // Raised before dispose(), so a further call, such as the destructor's after quit(), does
    // nothing.
    m_removed = true;
    m_state->dispose();
}

QCoro::Task<> JelRoot::quit() {
    if (m_removed) co_return;
    const QPointer<JelRoot> self(this);
    // showPlayback() makes its controllers direct children of the root. They close before the wait
    // below, so that it covers the saves they start.
    for (PlaybackController *playback :
         findChildren<PlaybackController *>(Qt::FindDirectChildrenOnly))
        playback->close();
    try {
        QCoro::Task<> saving = m_state->settled();
        co_await std::move(saving);
    } catch (...) {
        // A save that failed has ended too.
    }
    if (self) remove();
}

void JelRoot::updateTheme() {
    bool dark = m_system.dark();
    switch (m_state->appearance()->settings().theme) {
    case ThemePreference::light:
        dark = false;
        break;
    case ThemePreference::dark:
        dark = true;
        break;
    case ThemePreference::system:
        break;
    }
    // Signals only a real change: with the light theme chosen, a system turning dark still gives
    // false here and nothing is emitted.
    if (dark == m_darkTheme) return;
    m_darkTheme = dark;
    Q_EMIT darkThemeChanged();
}

QCoro::Task<MediaItem> JelRoot::play(MediaItem item, QList<MediaItem> lineup, bool resume) {
    return showPlayback({m_state, std::move(item), std::move(lineup), resume});
}

QCoro::Task<MediaItem> JelRoot::replay(MediaItem channel, Programme programme,
                                       QList<MediaItem> lineup) {
    return showPlayback({.app = m_state,
                         .item = std::move(channel),
                         .lineup = std::move(lineup),
                         .resume = false,
                         .programme = std::move(programme)});
}

QCoro::Task<MediaItem> JelRoot::showPlayback(PlaybackController::Opening opening) {
    // Copied before `opening` is moved away; it is the answer when the player cannot start or the
    // controller is gone at the end.
    const MediaItem item = opening.item;
    PlaybackController *controller = nullptr;
    try {
        controller = new PlaybackController(std::move(opening), m_playerOptions,
                                            windowFullScreen(m_window), this);
    } catch (const PlayerError &) {
        toast(QStringLiteral("Could not start the player."));
        co_return item;
    }
    Q_EMIT playbackOpened(controller);
    // The screen ends when it is closed, and it is only deleted after that.
    const QPointer<PlaybackController> playing(controller);
    // A handler of playbackOpened may have closed the controller already, and waiting for a signal
    // that has passed would never end.
    if (!controller->closed()) co_await qCoro(controller, &PlaybackController::ended);
    // Stepping through the lineup changes the current item, so the answer can differ from the item
    // that was opened.
    co_return playing ? playing->current() : item;
}

void JelRoot::toast(const QString &message) {
    m_notice = message;
    // The timer's own call passes an empty text, which clears the notice and must not start the
    // timer again. A new message restarts the four seconds, even while another shows.
    if (!message.isEmpty()) m_noticeTimer.start();
    Q_EMIT noticeChanged();
}

QCoro::Task<> JelRoot::showMovie(MediaItem movie) {
    auto *page = new MovieDetailsPage(m_state, std::move(movie), this, this);
    Q_EMIT movieOpened(page);
    QCoro::Task<> showing = untilClosed(page);
    co_await std::move(showing);
}

QCoro::Task<> JelRoot::showEpisodes(MediaItem series, PlaylistSource source) {
    auto *page = new EpisodesPage(m_state, std::move(series), std::move(source), this, this);
    Q_EMIT episodesOpened(page);
    QCoro::Task<> showing = untilClosed(page);
    co_await std::move(showing);
}

// Static, so it uses nothing of the root, which may be deleted during the wait and take the page
// with it; `shown` is then null.
QCoro::Task<> JelRoot::untilClosed(FullPage *page) {
    QPointer<FullPage> shown(page);
    // The end is delivered to the page through its event queue: it must still be there.
    if (!page->closed()) co_await qCoro(page, &FullPage::ended);
    // This may be running from the page's own signal, so the page is deleted later, from the event
    // loop.
    if (shown) shown->deleteLater();
}

void JelRoot::endPlayback(PlaybackController *controller) {
    if (!controller) return;
    // Closing comes first and deletion waits for the event loop, so that showPlayback() can still
    // ask the controller for its current item.
    controller->close();
    controller->deleteLater();
}

void prepareEngine(QQmlEngine &engine, QQmlNetworkAccessManagerFactory *network) {
    // Shared by every engine of the run; it only reads its limits.
    static ArtworkNetworkFactory player;
    // The engine does not take ownership of the factory, which is why the default one is static.
    engine.setNetworkAccessManagerFactory(network ? network : &player);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

QQuickWindow *showInterface(QQmlApplicationEngine &engine, JelRoot &root) {
    installThemeFont();
    logFocus();
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("JelStyle"));
    prepareEngine(engine);
    // Set before load(), so the root object has `root` from its creation.
    engine.setInitialProperties({{QStringLiteral("root"), QVariant::fromValue(&root)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/JelPlayer/Main.qml")));
    // When loading fails the list is empty and value(0) gives null, which is passed on to the root
    // and the caller.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (window) prepareWindow(*window);
    root.setWindow(window);
    return window;
}

} // namespace jel
