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

// Starts the root and says on the console what the start restored.
QCoro::Task<> start(jel::JelRoot *root) {
    QCoro::Task<> starting = root->start();
    co_await std::move(starting);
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
    QQmlApplicationEngine engine;
    if (!jel::showInterface(engine, root)) return 1;
    start(&root);
    const int code = QGuiApplication::exec();
    // What plays is saved before the state goes.
    QCoro::waitFor(root.quit());
    return code;
}
