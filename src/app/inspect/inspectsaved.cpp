#include "inspectsaved.h"

#include "inspectjson.h"
#include "models/errors.h"
#include "state/appstate.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace jel {

namespace {

// The names the player keeps its stores under.
void actAsThePlayer() {
    QCoreApplication::setOrganizationName(QStringLiteral("JEL"));
    QCoreApplication::setApplicationName(QStringLiteral("JEL Player"));
}

// Passwords are never printed.
void printSaved(const AppState &state) {
    for (qsizetype i = 0; i < state.sources().size(); ++i) {
        const PlaylistSource &source = state.sources().at(i);
        std::printf("%c %lld  %s  %s  %s%s\n", i == state.activeIndex() ? '*' : ' ', qlonglong(i),
                    qPrintable(sourceKindName(source.kind)), qPrintable(source.name),
                    qPrintable(source.url),
                    source.username.isEmpty() ? "" : qPrintable("  user " + source.username));
    }
    if (state.error()) std::printf("Error: %s\n", qPrintable(*state.error()));
}

} // namespace

bool isSavedCommand(const QStringList &args) {
    return !args.isEmpty() && (args[0] == u"add-source" || args[0] == u"saved");
}

QCoro::Task<int> inspectSaved(QStringList args) {
    if (!(args.size() == 2 && args[0] == u"add-source") &&
        !(args.size() == 1 && args[0] == u"saved"))
        co_return 2;
    actAsThePlayer();
    AppState state;
    QCoro::Task<> initializing = state.initialize();
    co_await std::move(initializing);
    int code = 0;
    if (args[0] == u"add-source") {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(args[1]));
            co_return 1;
        }
        try {
            QCoro::Task<> adding = state.addSource(sourceFromJson(file.readAll()));
            co_await std::move(adding);
            std::printf("Saved; it loaded %lld items.\n", qlonglong(state.items()->size()));
        } catch (...) {
            std::fprintf(stderr, "Not saved: %s\n",
                         qPrintable(AppState::message(std::current_exception())));
            code = 1;
        }
    }
    printSaved(state);
    state.dispose();
    co_return code;
}

} // namespace jel
