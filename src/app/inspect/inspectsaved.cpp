/*
 * Lists the user's saved playlists, or adds one from a JSON file, on the player's own stores. Both
 * commands first call actAsThePlayer and end by printing the list through printSaved. "saved"
 * reads the stored values directly and builds no AppState, while "add-source" initializes one,
 * adds the source and waits for its guide before listing.
 */
#include "inspectsaved.h"

#include "inspectjson.h"
#include "models/credentialmask.h"
#include "models/errors.h"
#include "platform/identity.h"
#include "state/appstate.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QFile>
#include <cstdio>

namespace jel {

namespace {

// Passwords are never printed, not even those the addresses carry.
void printSaved(const QList<PlaylistSource> &sources, qint64 activeIndex) {
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const PlaylistSource &source = sources.at(i);
        // The star marks the active playlist; an index outside the list marks none.
        std::printf("%c %lld  %s  %s  %s%s\n", i == activeIndex ? '*' : ' ', qlonglong(i),
                    qPrintable(sourceKindName(source.kind)), qPrintable(source.name),
                    qPrintable(maskCredentials(source.url, source)),
                    source.username.isEmpty() ? "" : qPrintable("  user " + source.username));
    }
}

// What the player will restore at its next start, read straight from its stores.
QCoro::Task<int> printStored() {
    // Held in this coroutine so that the stores outlive both reads.
    const AppState::Stores stores = AppState::userStores();
    try {
        const std::optional<QString> saved =
            co_await stores.secure->read(QStringLiteral("sources"));
        const std::optional<qint64> active =
            co_await readInteger(*stores.preferences, QStringLiteral("activeIndex"));
        // With nothing saved the list is empty and the command still succeeds. A missing index
        // counts as 0, which marks the first playlist.
        printSaved(saved ? playlistSourcesFromJson(saved->toUtf8()) : QList<PlaylistSource>(),
                   active.value_or(0));
        co_return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "The saved playlists cannot be read: %s\n", error.what());
        co_return 1;
    }
}

} // namespace

bool isSavedCommand(const QStringList &args) {
    return !args.isEmpty() && (args[0] == u"add-source" || args[0] == u"saved");
}

QCoro::Task<int> inspectSaved(QStringList args) {
    // Wrong arguments are turned away before any store is touched.
    if (!(args.size() == 2 && args[0] == u"add-source") &&
        !(args.size() == 1 && args[0] == u"saved"))
        co_return 2;
    if (const QString failure = actAsThePlayer(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        co_return 1;
    }
    if (args[0] == u"saved") co_return co_await printStored();
    AppState state;
    QCoro::Task<> initializing = state.initialize();
    co_await std::move(initializing);
    int code = 0;
    {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(args[1]));
            co_return 1;
        }
        try {
            QCoro::Task<> adding = state.addSource(sourceFromJson(file.readAll()));
            co_await std::move(adding);
            std::printf("Saved; it loaded %lld items.\n", qlonglong(state.items()->size()));
            // The guide loads in the background; the command ends once it has.
            while (state.guidePending()) {
                // One signal need not mean that the guide is done, so the condition is asked again
                // after each.
                co_await qCoro(&state, &AppState::changed);
            }
        } catch (...) {
            std::fprintf(stderr, "Not saved: %s\n",
                         qPrintable(AppState::message(std::current_exception())));
            // Kept for the end instead of returned here, so that after a failed addition the list
            // is still printed and the state disposed.
            code = 1;
        }
    }
    printSaved(state.sources(), state.activeIndex());
    if (state.error()) std::printf("Error: %s\n", qPrintable(*state.error()));
    state.dispose();
    co_return code;
}

} // namespace jel
