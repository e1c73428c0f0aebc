/*
 * Presents the application state, reached through the shell, as the playlists page's cards, flags
 * and texts, and starts the operations the page asks for. The shell's changed signal drives
 * update(), which rebuilds the cards and lets QML read the other properties again. Switching,
 * removing and storing the TV layout run as coroutines through withNotice(), which reports
 * failures to the shell and not to this controller, so the controller need not outlive them.
 */
#include "playlistscontroller.h"

#include "homeshell.h"
#include "models/text.h"
#include "state/appstate.h"

#include <QCoroTask>
#include <QDateTime>
#include <QLocale>

namespace jel {

namespace {

// Runs `operation` of the state; when it fails and the shell is still there, says `notice`.
// An operation the user stopped by starting another is no failure.
QCoro::Task<> withNotice(QPointer<HomeShell> shell, QCoro::Task<> operation, QString notice) {
    // The parameters are taken by value because the coroutine goes on after its caller has
    // returned. LoadCancelled has to be caught ahead of the catch-all, or a stopped load would
    // show the notice too.
    try {
        co_await std::move(operation);
    } catch (const LoadCancelled &) {
    } catch (...) {
        if (shell) shell->toast(notice);
    }
}

} // namespace

PlaylistsController::PlaylistsController(QObject *parent)
    : QObject(parent) {}

// The shell passes on the state's status, catalogue and guide changes, so this one connection is
// enough. The closing update() fills the cards for the new shell, or empties them for null.
void PlaylistsController::setShell(HomeShell *shell) {
    if (m_shell == shell) return;
    if (m_shell) disconnect(m_shell, nullptr, this, nullptr);
    m_shell = shell;
    if (m_shell) connect(m_shell, &HomeShell::changed, this, &PlaylistsController::update);
    update();
}

// The shell's signal also comes for things like a resized window or a notice, so the new cards are
// compared with the old before they are announced. The other properties are not compared, and
// changed is emitted each time.
void PlaylistsController::update() {
    QVariantList cards;
    if (app()) {
        const QList<PlaylistSource> &sources = app()->sources();
        for (qsizetype i = 0; i < sources.size(); ++i)
            cards.append(QVariantMap{
                {QStringLiteral("name"), sources[i].name},
                {QStringLiteral("kind"), sources[i].kind == SourceKind::m3u
                                             ? QStringLiteral("M3U playlist")
                                             : QStringLiteral("Xtream account")},
                {QStringLiteral("active"), app()->source() && i == app()->activeIndex()},
            });
    }
    if (cards != m_cards) {
        m_cards = cards;
        Q_EMIT cardsChanged();
    }
    Q_EMIT changed();
}

// Looked up at each use rather than stored, so a state exchanged in the shell is followed. Null
// without a shell or a state, which the callers check.
AppState *PlaylistsController::app() const {
    return m_shell ? m_shell->app() : nullptr;
}

// A playlist's download does not hold the page up: switching, adding or removing stops it.
// Only a save under way does, for the moment it takes.
bool PlaylistsController::busy() const {
    return app() && app()->loading() && !app()->cancellable();
}

// Stricter than busy(): a download that can be cancelled leaves the cards usable but still rules
// out a refresh.
bool PlaylistsController::canRefresh() const {
    return app() && !app()->loading() && app()->source();
}

bool PlaylistsController::canRemove() const {
    return app() && app()->source();
}

bool PlaylistsController::tvMode() const {
    return app() && app()->tvMode();
}

QString PlaylistsController::removalQuestion() const {
    const auto source = app() ? app()->source() : std::nullopt;
    return QStringLiteral("Remove ") + (source ? source->name : QStringLiteral("this playlist")) +
           QStringLiteral(" from this device?");
}

QString PlaylistsController::privacyNote() {
    return QStringLiteral("Your playlists stay on this device. Passwords are kept encrypted in "
                          "the system keyring.");
}

// The order of the cases matters: a pending guide says so before any coverage is looked at, and
// zero channels give no line.
QString PlaylistsController::guideLine() const {
    if (!app() || !app()->source()) return {};
    if (app()->guidePending()) return QStringLiteral("Guide: loading");
    const auto coverage = app()->guideCoverage();
    if (!coverage || coverage->channels == 0) return {};
    // A guide whose programmes have all ended says until when it ran.
    if (coverage->covered == 0 && coverage->lastStop > 0)
        return QStringLiteral("Guide ends %1")
            .arg(QLocale::system().toString(
                QDateTime::fromSecsSinceEpoch(coverage->lastStop).date(), u"d MMMM yyyy"));
    // Also reached with nothing covered and no last stop known, as in "Guide: 0 of 12 channels".
    // The total decides between singular and plural: "0 of 1 channel".
    return QStringLiteral("Guide: %1 of %2 %3")
        .arg(groupedNumber(coverage->covered), groupedNumber(coverage->channels),
             coverage->channels == 1 ? QStringLiteral("channel") : QStringLiteral("channels"));
}

QString PlaylistsController::guideNote() const {
    if (!app() || !app()->source()) return {};
    return app()->guideNotes().join(u' ');
}

// The active card is refused here, so choosing it again starts no load.
void PlaylistsController::select(int index) {
    if (!app() || busy() || index == app()->activeIndex()) return;
    withNotice(m_shell, app()->selectSource(index), QStringLiteral("Could not switch playlists."));
}

void PlaylistsController::refresh() {
    if (canRefresh()) app()->reload();
}

// Unlike select(), this does not look at busy(), so the layout can change during a save.
void PlaylistsController::setTvMode(bool on) {
    if (!app() || on == app()->tvMode()) return;
    withNotice(m_shell, app()->setTvMode(on), QStringLiteral("Could not save the TV layout."));
}

void PlaylistsController::askToRemove() {
    if (!canRemove() || busy() || m_confirming) return;
    m_confirming = true;
    Q_EMIT changed();
}

// The question is closed and announced before the removal starts, so a second answer, such as the
// dialog reporting its closing after the button, finds nothing to confirm and returns.
void PlaylistsController::answerRemoval(bool remove) {
    if (!m_confirming) return;
    m_confirming = false;
    Q_EMIT changed();
    if (remove && app())
        withNotice(m_shell, app()->removeActiveSource(),
                   QStringLiteral("Could not remove the playlist."));
}

} // namespace jel
