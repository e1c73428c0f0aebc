/*
 * Holds the application's playlists, the active one's catalogue and guide, and the saved choices,
 * and announces changes through notify(). Its operations are coroutines: m_loading admits one
 * load, switch, addition or removal at a time, and m_cancellable marks the stretch that
 * cancelLoad() may interrupt. A loaded catalogue goes through _apply, which raises m_generation
 * and starts the guide load in the background; guide work carrying an older generation drops its
 * results. The object may be destroyed while a coroutine is suspended, so code that goes on using
 * it after a co_await tests a QPointer first.
 */
#include "appstate.h"

#include "models/errors.h"
#include "platform/supportfolder.h"
#include "services/worker.h"
#include "storekeys.h"
#include "stores/keychainsecretstore.h"
#include "stores/settingspreferencestore.h"
#include "stores/storeerror.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <vector>

namespace jel {

namespace {

// An exception_ptr can be inspected only by rethrowing it. A null pointer means no failure and
// gives false.
bool cancelled(const std::exception_ptr &failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const LoadCancelled &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

AppState::Stores AppState::userStores() {
    return {std::make_shared<KeychainSecretStore>(QCoreApplication::applicationName()),
            std::make_shared<SettingsPreferenceStore>(), supportFolder};
}

// The appearance controller is given stores.preferences before it is moved from. Members are
// initialised in the order the class declares them, so m_appearance has to stay declared ahead of
// m_preferences.
AppState::AppState(Stores stores, QObject *parent)
    : QObject(parent)
    , m_appearance(new AppearanceController(stores.preferences, stores.supportDirectory, this))
    , m_secure(std::move(stores.secure))
    , m_preferences(std::move(stores.preferences)) {}

AppState::~AppState() = default;

// Empty only when there are no playlists. Otherwise m_activeIndex must be a valid position, so
// code that shortens m_sources has to adjust it too.
std::optional<PlaylistSource> AppState::source() const {
    if (m_sources.isEmpty()) return std::nullopt;
    return m_sources.at(m_activeIndex);
}

QString AppState::sourceName() const {
    const auto active = source();
    return active ? active->name : QString();
}

// `changes` is a set of bits, each with its own signal; changed() follows whichever were sent.
// Nothing is emitted once dispose() has run.
void AppState::notify(int changes, const QString &favorite) {
    if (m_disposed) return;
    if (changes & statusChange) Q_EMIT statusChanged();
    if (changes & catalogueChange) Q_EMIT catalogueChanged();
    if (changes & guideChange) Q_EMIT guideChanged();
    if (changes & favoritesChange) Q_EMIT favoritesChanged(favorite);
    if (changes & progressChange) Q_EMIT progressChanged();
    if (changes & clockChange) Q_EMIT clockTicked();
    Q_EMIT changed();
}

QCoro::Task<> AppState::initialize() {
    QPointer<AppState> self(this);
    QCoro::Task<> appearance = m_appearance->initialize();
    co_await std::move(appearance);
    if (!self) co_return;

    try {
        QCoro::Task<> restore = _restore();
        co_await std::move(restore);
    } catch (...) {
        if (!self) co_return;
        // A failed restore does not stop the start: what was read before the failure stays in use,
        // and the flags in _restore remember what was not.
        m_error =
            QStringLiteral("Saved settings could not be read. You can reconnect your playlist.");
    }
    if (!self) co_return;
    QCoro::Task<> keying = _prepareIdKey();
    co_await std::move(keying);
    if (!self) co_return;
    // With a playlist saved, the start lasts until a load has ended: until then there is no
    // catalogue to show, and the page of a first run would be wrong.
    m_starting = source().has_value();
    notify(statusChange | catalogueChange | favoritesChange | progressChange);

    // dispose() may have run during the waits or the notice above. It stops only a ticker that
    // already exists, so none may be created after it.
    if (m_disposed) co_return;
    m_ticker = new QTimer(this);
    connect(m_ticker, &QTimer::timeout, this, [this] { notify(clockChange); });
    m_ticker->start(tickInterval);

    if (source()) {
        QCoro::Task<> first = reload();
        co_await std::move(first);
    }
}

// Reads what the last run saved; throws at the first thing that cannot be read, keeping what
// was restored before it.
QCoro::Task<> AppState::_restore() {
    // The flags go up together and come down one by one as each part is read. A throw in between
    // leaves the rest raised, and m_sourcesUnread then makes _refreshSources read the playlists
    // again before they are next written.
    m_sourcesUnread = m_favoritesUnread = m_progressUnread = true;
    const std::optional<QString> saved = co_await m_secure->read(storekeys::sources);
    if (saved) appendPlaylistSources(saved->toUtf8(), m_sources);
    m_sourcesUnread = false;

    const std::optional<qint64> index =
        co_await readInteger(*m_preferences, storekeys::activeIndex);
    // A saved index that no longer fits falls back to the first playlist: 3 with two playlists
    // gives 0.
    m_activeIndex = index && *index >= 0 && *index < m_sources.size() ? int(*index) : 0;

    const std::optional<bool> tvMode = co_await readBoolean(*m_preferences, storekeys::tvMode);
    m_tvMode = tvMode.value_or(false);
    const std::optional<QString> audio =
        co_await readText(*m_preferences, storekeys::audioLanguage);
    m_audioLanguage = audio.value_or(QString());
    const std::optional<QString> subtitles =
        co_await readText(*m_preferences, storekeys::subtitleLanguage);
    m_subtitleLanguage = subtitles.value_or(QString());

    const std::optional<QStringList> favorites =
        co_await readTexts(*m_preferences, storekeys::favorites);
    _takeFavorites(favorites.value_or(QStringList()));
    m_favoritesUnread = false;

    const std::optional<QString> progress = co_await readText(*m_preferences, storekeys::progress);
    if (progress) _takeProgress(progress->toUtf8(), /*strict=*/true);
    m_progressUnread = false;
}

QCoro::Task<> AppState::reload() {
    const auto active = source();
    // Unlike the switch, add and remove operations, a reload does not wait for a running
    // operation; it simply does nothing.
    if (!active || m_loading) co_return;
    QPointer<AppState> self(this);
    // Raised before the first suspension, so no other operation can begin while this one waits.
    // Each way out with the object alive must lower it again, or later operations would be locked
    // out.
    m_loading = m_cancellable = true;
    m_error.reset();
    notify(statusChange);
    try {
        QCoro::Task<Catalogue> loading = m_provider.load(*active);
        const Catalogue catalogue = co_await std::move(loading);
        if (!self) co_return;
        _apply(catalogue);
    } catch (...) {
        if (!self) co_return;
        // A cancelled load ends without an error line. Either way the catalogue shown before
        // stays, since _apply was not reached.
        if (!cancelled(std::current_exception())) m_error = message(std::current_exception());
    }
    m_loading = m_cancellable = m_starting = false;
    notify(statusChange);
}

void AppState::cancelLoad() {
    // Once an operation has moved on from loading to saving it can no longer be cancelled.
    if (m_loading && m_cancellable) m_provider.cancelLoad();
}

// Clears the way for another operation: cancels the load if it still can be, then waits until
// m_loading falls. An operation that is already saving is waited for.
QCoro::Task<> AppState::_settleLoad() {
    QPointer<AppState> self(this);
    if (!m_loading) co_return;
    cancelLoad();
    // statusChanged is also emitted for other reasons, such as setTvMode or the end of the
    // cancellable stretch, so the flag is tested again after each signal.
    while (self && m_loading)
        co_await qCoro(this, &AppState::statusChanged);
    // Goes on from the event loop, not from inside the notice that the other operation ended.
    if (self) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

QCoro::Task<> AppState::selectSource(int index) {
    if (index < 0 || index >= m_sources.size()) co_return;
    QPointer<AppState> self(this);
    QCoro::Task<> settling = _settleLoad();
    co_await std::move(settling);
    // Everything is checked again because the wait let other code run: the list may have become
    // shorter, and another caller waiting for the same load may have started first and raised
    // m_loading.
    if (!self || m_loading || index >= m_sources.size() || index == m_activeIndex) co_return;
    m_loading = m_cancellable = true;
    m_error.reset();
    notify(statusChange);
    std::exception_ptr failure;
    try {
        QCoro::Task<Catalogue> loading = m_provider.load(m_sources.at(index));
        const Catalogue catalogue = co_await std::move(loading);
        if (!self) co_return;
        // The catalogue has arrived; from here the switch runs to its end, so that a cancellation
        // cannot fall between saving the index and applying the catalogue.
        m_cancellable = false;
        notify(statusChange);
        // Saved before anything in memory changes. If the write fails, the previous playlist stays
        // active with its catalogue.
        QCoro::Task<> storing = m_preferences->write(storekeys::activeIndex, index);
        co_await std::move(storing);
        if (!self) co_return;
        m_activeIndex = index;
        _apply(catalogue);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    _endOperation(failure, /*showError=*/true);
}

// Loads the playlist before saving it, so one that cannot be loaded is never stored. Then the list
// is written, then the active index, and only after both does memory change.
QCoro::Task<> AppState::addSource(PlaylistSource source) {
    QPointer<AppState> self(this);
    QCoro::Task<> settling = _settleLoad();
    co_await std::move(settling);
    if (!self || m_loading) co_return;
    m_loading = m_cancellable = true;
    m_error.reset();
    notify(statusChange);
    std::exception_ptr failure;
    try {
        QCoro::Task<Catalogue> loading = m_provider.load(source);
        const Catalogue catalogue = co_await std::move(loading);
        if (!self) co_return;
        m_cancellable = false;
        notify(statusChange);
        // Must come before the copy below: after a failed start m_sources may be incomplete, and
        // the copy is what gets written.
        QCoro::Task<> refreshing = _refreshSources();
        co_await std::move(refreshing);
        if (!self) co_return;
        QList<PlaylistSource> saved = m_sources;
        saved.append(source);
        QCoro::Task<> saving = _saveSources(saved);
        co_await std::move(saving);
        if (!self) co_return;
        // The failure is carried out of the handler because C++ does not allow co_await inside a
        // catch block, and undoing the save needs one.
        std::exception_ptr unsaved;
        try {
            QCoro::Task<> storing =
                m_preferences->write(storekeys::activeIndex, int(saved.size() - 1));
            co_await std::move(storing);
        } catch (...) {
            unsaved = std::current_exception();
        }
        if (!self) co_return;
        if (unsaved) {
            // Either the playlist is saved and active, or it is not saved at all: the user is
            // told it was not, and trying again must not save it twice.
            try {
                // m_sources does not contain the new playlist yet, so writing it back takes the
                // addition out of the store.
                QCoro::Task<> undoing = _saveSources(m_sources);
                co_await std::move(undoing);
            } catch (...) {
                // Still saved: the list here says so, so that trying again finds it.
                if (self) m_sources = saved;
            }
            // Caught by the outer handler, so the failure takes the same way to _endOperation as
            // one from the load.
            std::rethrow_exception(unsaved);
        }
        m_sources = saved;
        m_activeIndex = int(m_sources.size() - 1);
        _apply(catalogue);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    _endOperation(failure, /*showError=*/true);
}

// Removes the active playlist and makes the first remaining one active. The shortened list is
// stored before memory changes, so a failed save leaves both the playlist and its catalogue in
// place.
QCoro::Task<> AppState::removeActiveSource() {
    if (!source()) co_return;
    QPointer<AppState> self(this);
    QCoro::Task<> settling = _settleLoad();
    co_await std::move(settling);
    if (!self || m_loading || !source()) co_return;
    // m_cancellable stays down, so cancelLoad() has no effect on a removal.
    m_loading = true;
    notify(statusChange);
    std::exception_ptr failure;
    try {
        QCoro::Task<> refreshing = _refreshSources();
        co_await std::move(refreshing);
        if (!self) co_return;
        // The list read again from the store may turn out empty, and removeAt() needs a valid
        // position.
        if (m_sources.isEmpty()) throw StoreError("no saved playlist is left to remove");
        QList<PlaylistSource> remaining = m_sources;
        remaining.removeAt(m_activeIndex);
        QCoro::Task<> saving = _saveSources(remaining);
        co_await std::move(saving);
        if (!self) co_return;
        m_sources = remaining;
        m_activeIndex = 0;
        // An empty list takes the place of the old one, not a null pointer, since m_items is
        // dereferenced elsewhere without a test.
        releaseOnWorker(std::exchange(m_items, std::make_shared<const QList<MediaItem>>()));
        m_serverZone = QStringLiteral("UTC");
        _showGuide(std::make_shared<const GuideMerge>());
        m_guideCoverage.reset();
        m_guideNotes.clear();
        m_guidePending = false;
        // Makes guide loads of the removed playlist stale, so they cannot fill the guide that was
        // just emptied.
        ++m_generation;
        QCoro::Task<> storing = m_preferences->write(storekeys::activeIndex, 0);
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Rethrows a failure, so the reload below runs only after a complete removal. It also lowers
    // m_loading, without which reload() would return at once.
    _endOperation(failure, /*showError=*/false);
    if (source()) {
        QCoro::Task<> next = reload();
        co_await std::move(next);
    }
}

// Ends a switch, add or removal: the busy flag goes down, observers hear of it, and a failure
// reaches the caller (and, unless the caller shows its own notice, the error line).
void AppState::_endOperation(const std::exception_ptr &failure, bool showError) {
    // A cancellation is kept from the error line but is still rethrown to the caller below.
    if (failure && showError && !cancelled(failure)) m_error = message(failure);
    m_loading = m_cancellable = m_starting = false;
    // The playlists may have changed before a failure.
    notify(statusChange | catalogueChange | guideChange);
    // Last, because the flags must be down and observers informed before the exception leaves.
    if (failure) std::rethrow_exception(failure);
}

// After a start that could not read the saved playlists whole, `m_sources` may hold only the
// first of them. Before the list is written again it is read again, so that one failed start
// never overwrites the user's playlists with a part of them. When the store cannot be reached
// the write does not happen; stored text that cannot be read whole is kept aside and every
// playlist that can be read is kept.
QCoro::Task<> AppState::_refreshSources() {
    if (!m_sourcesUnread) co_return;
    QPointer<AppState> self(this);
    const std::optional<QString> saved = co_await m_secure->read(storekeys::sources);
    // Another call may have finished the same reading during the wait; its result must not be
    // replaced.
    if (!self || !m_sourcesUnread) co_return;
    QList<PlaylistSource> stored;
    // Keeps the stored text as it was, for _saveSources to put aside before it overwrites the
    // entry.
    if (saved && !readablePlaylistSources(saved->toUtf8(), stored)) m_unreadableSources = saved;
    // The playlists read at start lead the list at the same places, so the active one stays.
    m_sources = stored;
    if (m_activeIndex >= m_sources.size()) m_activeIndex = 0;
    m_sourcesUnread = false;
}

QCoro::Task<> AppState::_saveSources(const QList<PlaylistSource> &sources) {
    QPointer<AppState> self(this);
    // The unreadable text is stored under its own key first. If that write throws, the playlists
    // entry is left untouched and m_unreadableSources stays set, so the next save tries again.
    if (m_unreadableSources) {
        QCoro::Task<> keeping = m_secure->write(storekeys::unreadableSources, *m_unreadableSources);
        co_await std::move(keeping);
        if (!self) co_return;
        m_unreadableSources.reset();
    }
    QCoro::Task<> saving =
        m_secure->write(storekeys::sources, QString::fromUtf8(playlistSourcesToJson(sources)));
    co_await std::move(saving);
}

QCoro::Task<> AppState::setTvMode(bool value) {
    // The choice takes effect and is announced before it is stored. If the write fails the caller
    // gets the exception, but the new value stays in force for this run.
    m_tvMode = value;
    notify(statusChange);
    QCoro::Task<> storing = m_preferences->write(storekeys::tvMode, value);
    co_await std::move(storing);
}

QCoro::Task<> AppState::pickLanguage(bool subtitles, QString language) {
    (subtitles ? m_subtitleLanguage : m_audioLanguage) = language;
    QCoro::Task<> storing = m_preferences->write(
        subtitles ? storekeys::subtitleLanguage : storekeys::audioLanguage, language);
    co_await std::move(storing);
}

// Puts a loaded catalogue on show and starts loading its guide. The caller must have set
// m_activeIndex already, as source() is consulted here.
void AppState::_apply(const Catalogue &catalogue) {
    // The number is kept in a local because observers run during notify() below and may raise
    // m_generation; the guide load must carry the number of this catalogue.
    const quint64 generation = ++m_generation;
    // The old list is handed to a worker to be freed, as it can be large.
    releaseOnWorker(std::exchange(m_items, catalogue.items));
    m_serverZone = catalogue.serverZone;
    _showGuide(std::make_shared<const GuideMerge>(m_provider.maxGuideProgrammes));
    m_guideNotice.reset();
    m_guideCoverage.reset();
    m_guideNotes.clear();
    m_guidePending = !catalogue.guideUrl.isEmpty();
    notify(catalogueChange | guideChange);
    if (const auto active = source()) _carryOverIds(m_items, active->kind == SourceKind::m3u);
    if (!m_guidePending) return;
    QStringList notes;
    if (catalogue.guideUrlsLeftOut > 0)
        notes.append(QStringLiteral("Only the first %1 guide addresses are used.")
                         .arg(Catalogue::maxGuideAddresses));
    // Not awaited: a QCoro task starts at once and goes on by itself, so the catalogue can be used
    // while the guide is still loading.
    _loadGuide(QStringList{catalogue.guideUrl} + catalogue.moreGuideUrls, std::move(notes),
               generation);
}

void AppState::_showGuide(std::shared_ptr<const GuideMerge> guide) {
    releaseOnWorker(std::exchange(m_guide, std::move(guide)));
}

// Fills the guide of the catalogue applied as `generation`, unless a newer one replaced it.
QCoro::Task<> AppState::_loadGuide(QStringList addresses, QStringList notes, quint64 generation) {
    QPointer<AppState> self(this);
    ++m_guideLoads;
    // Lowers the count on every way out, early returns and exceptions included, provided the
    // object still exists.
    const auto ended = qScopeGuard([self] {
        if (self) --self->m_guideLoads;
    });
    // A few guides at a time, each merged as it arrives.
    constexpr qsizetype together = 4;
    // Shared by the workers, and kept alive by them when this coroutine ends early.
    auto run = std::make_shared<GuideRun>();
    run->addresses = std::move(addresses);
    run->notes = std::move(notes);
    run->merged = m_guide;
    std::vector<QCoro::Task<>> workers;
    // Each worker starts as it is created and takes addresses from the run until none are left.
    // With ten addresses four load at once, and the other six are taken up as workers become free.
    for (qsizetype i = 0; i < std::min(together, run->addresses.size()); ++i)
        workers.push_back(_loadGuides(run, generation));
    for (QCoro::Task<> &worker : workers)
        co_await std::move(worker);
    // A newer catalogue or a removal has taken over, and the guide state, m_guidePending included,
    // now belongs to it.
    if (!self || m_generation != generation) co_return;
    if (run->loaded == 0) {
        m_guideNotice =
            QStringLiteral("Programme guide unavailable. Your channels can still play.");
    } else {
        // Counted on a worker: both lists are large and never change.
        auto counting =
            onWorker([items = m_items, guide = run->merged, now = clock().toSecsSinceEpoch()] {
                return guide->coverage(*items, now);
            });
        auto counted = co_await counting;
        if (!self || m_generation != generation) co_return;
        // Needed for a single guide, which _loadGuides does not show on arrival. With several, the
        // last merge is normally on show already.
        if (m_guide != run->merged) _showGuide(run->merged);
        // take() rethrows if the counting failed.
        m_guideCoverage = counted.take();
    }
    m_guideNotes = run->notes;
    m_guidePending = false;
    notify(guideChange);
}

QCoro::Task<> AppState::_loadGuides(std::shared_ptr<GuideRun> run, quint64 generation) {
    QPointer<AppState> self(this);
    while (run->next < run->addresses.size()) {
        // No co_await stands between the test and the increment, so two workers cannot take the
        // same address. The index also tells the merge which address a guide came from, whatever
        // the order of arrival.
        const qsizetype index = run->next++;
        XmltvGuide loaded;
        try {
            QCoro::Task<XmltvGuide> loading = m_provider.guideWithNames(run->addresses.at(index));
            loaded = co_await std::move(loading);
        } catch (...) {
            // A guide that cannot be loaded is passed over and the next address tried; _loadGuide
            // reports a failure only if none succeeds.
            if (!self || m_generation != generation) co_return;
            continue;
        }
        if (!self || m_generation != generation) co_return;
        try {
            // Each merge starts from run->merged and replaces it, so two overlapping merges would
            // lose one of the guides. They go through run->merges for that reason.
            QCoro::Task<> merging =
                run->merges.run<void>([run, loaded = std::move(loaded), index]() mutable {
                    return _mergeInto(run, std::move(loaded), index);
                });
            co_await std::move(merging);
        } catch (const UserFacingError &error) {
            if (!self || m_generation != generation) co_return;
            // A guide that loaded but could not be merged leaves a note and does not count as
            // loaded.
            run->notes.append(error.message());
            continue;
        }
        if (!self || m_generation != generation) co_return;
        ++run->loaded;
        // Each guide shows as it arrives; a single one shows when the load ends.
        if (run->addresses.size() > 1) {
            _showGuide(run->merged);
            notify(guideChange);
        }
    }
}

// Works on the run alone and touches no AppState, so it needs no QPointer. A merged guide is never
// altered once published: the worker changes a copy and returns it as const.
QCoro::Task<> AppState::_mergeInto(std::shared_ptr<GuideRun> run, XmltvGuide guide,
                                   qsizetype index) {
    // Into a copy, which shares all it does not change with the guide shown meanwhile.
    auto merging = onWorker([merged = run->merged, guide = std::move(guide), index]() mutable {
        auto next = std::make_shared<GuideMerge>(*merged);
        merged.reset();
        // The exchange leaves an empty guide in the closure, so the closure does not hold on to
        // the programmes for as long as it lives.
        next->add(std::exchange(guide, XmltvGuide()), index);
        return std::shared_ptr<const GuideMerge>(std::move(next));
    });
    auto outcome = co_await merging;
    // If the merge threw, take() rethrows here before the assignment, and run->merged keeps the
    // guides merged so far.
    run->merged = outcome.take();
}

// Only a UserFacingError carries text meant for the user; for anything else, a null pointer
// included, the general sentence is returned.
QString AppState::message(const std::exception_ptr &failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const UserFacingError &error) {
        return error.message();
    } catch (...) {
    }
    return QStringLiteral("Could not save or load this playlist. Try again.");
}

void AppState::dispose() {
    // Guide loads still running find their generation outdated when they next resume, and stop.
    ++m_generation;
    m_guidePending = false;
    if (m_ticker) m_ticker->stop();
    m_appearance->dispose();
    m_disposed = true;
}

} // namespace jel
