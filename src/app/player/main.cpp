#include "platform/identity.h"
#include "player/mediaengine.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

namespace {

// With JEL_LOG_STARTUP=1, says on the console when the window first draws, and when it first
// draws once the start has restored the saved playlist, so the start can be timed from outside.
// Frames may be swapped on the render thread, whose notices queue up for this thread: some
// still arrive after the log stopped listening, so a flag keeps each line to once.
class StartupLog : public QObject {
public:
    StartupLog(QQuickWindow *window, const bool &started)
        : QObject(window)
        , m_started(started) {
        m_frames = connect(window, &QQuickWindow::frameSwapped, this, &StartupLog::drawn);
    }

private:
    void drawn() {
        if (!m_drawn) {
            m_drawn = true;
            std::fprintf(stderr, "JEL Player: first frame\n");
        }
        if (!m_started || m_done) return;
        m_done = true;
        std::fprintf(stderr, "JEL Player: first frame with the playlist\n");
        disconnect(m_frames);
    }

    const bool &m_started;
    QMetaObject::Connection m_frames;
    bool m_drawn = false;
    bool m_done = false;
};

void logStartup(QQuickWindow *window, const bool &started) {
    if (window && qEnvironmentVariableIntValue("JEL_LOG_STARTUP") == 1)
        new StartupLog(window, started);
}

// Starts the root and says on the console what the start restored.
QCoro::Task<> start(jel::JelRoot *root, bool *started) {
    QCoro::Task<> starting = root->start();
    co_await std::move(starting);
    *started = true;
    const jel::AppState &state = *root->appState();
    std::fprintf(stderr, "JEL Player: %lld saved playlist(s)", qlonglong(state.sources().size()));
    if (const auto source = state.source())
        std::fprintf(stderr, "; \"%s\" has %lld item(s)", qPrintable(source->name),
                     qlonglong(state.items()->size()));
    std::fprintf(stderr, "; %lld favourite(s); %lld to continue",
                 qlonglong(state.favorites().size()), qlonglong(state.continuing().size()));
    if (state.error()) std::fprintf(stderr, "; %s", qPrintable(*state.error()));
    std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (const QString failure = jel::actAsThePlayer(); !failure.isEmpty()) {
        std::fprintf(stderr, "JEL Player cannot start: %s\n", qPrintable(failure));
        return 1;
    }

    if (const QString failure = jel::initializeMediaEngine(); !failure.isEmpty()) {
        std::fprintf(stderr, "JEL Player cannot start: %s\n", qPrintable(failure));
        return 1;
    }
    // Ties the window to its desktop entry where the window system asks (Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.jelplayer.JelPlayer"));
    // The video item renders through OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    jel::JelRoot root(jel::AppState::userStores(), jel::hostDeviceChannel());
    bool started = false; // outlives the window, whose log reads it
    QQmlApplicationEngine engine;
    QQuickWindow *window = jel::showInterface(engine, root);
    if (!window) return 1;
    logStartup(window, started);
    start(&root, &started);
    const int code = QGuiApplication::exec();
    // What plays is saved before the state goes.
    QCoro::waitFor(root.quit());
    return code;
}
