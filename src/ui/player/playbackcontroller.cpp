/*
 * Plays one item at a time for the player screen, from opening it to recovering from drops, saving
 * progress and closing. Every change of stream goes through `open`, which saves the old item,
 * stops the engine, loads the new address and ignores calls made while it runs. The engine answers
 * through signals: they update the fields the screen reads, and `changed` drives the stall timer.
 * A drop of a live stream that has played leads to `reconnect`, other trouble to `fail`.
 * Coroutines may resume after the controller has been closed or destroyed, so they check `self`
 * and `m_closed` before touching members again.
 */
#include "playbackcontroller.h"

#include "player/languages.h"
#include "programmetimes.h"
#include "services/catchupaddress.h"

#include <QGuiApplication>
#include <QTimeZone>
#include <QVariantMap>
#include <algorithm>
#include <chrono>

namespace jel {

namespace {

const QString cannotOpen =
    QStringLiteral("Could not open this stream. Check the provider connection.");
const QString cannotPlay =
    QStringLiteral("This stream could not play. Try again or choose another channel.");
const QString cannotReplay = QStringLiteral("This programme could not be played from the archive.");

// Drops the fraction: 1,999,999 microseconds is 1 second.
qint64 wholeSeconds(qint64 microseconds) {
    return microseconds / 1'000'000;
}

std::chrono::milliseconds milliseconds(qint64 microseconds) {
    return std::chrono::milliseconds(microseconds / 1000);
}

// Runs an engine request whose failure the screen does not report.
QCoro::Task<> quietly(QCoro::Task<> request) {
    try {
        co_await std::move(request);
    } catch (...) {
    }
}

// The languages of the tracks the engine picks first, after the viewer's pick ("off": no
// subtitles at all).
QStringList trackLanguages(const QString &picked) {
    return picked == u"off" ? QStringList() : preferredLanguages(picked, QLocale());
}

} // namespace

PlaybackController::PlaybackController(Opening opening, MpvPlayer::Options engine,
                                       std::unique_ptr<FullScreen> fullScreen, QObject *parent)
    : QObject(parent)
    , m_app(opening.app)
    , m_lineup(std::move(opening.lineup))
    , m_resume(opening.resume)
    , m_fullScreen(std::move(fullScreen))
    , m_player(new MpvPlayer(engine, this))
    , m_current(std::move(opening.item))
    , m_programme(std::move(opening.programme)) {
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(std::chrono::milliseconds(2500));
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { showNotice({}); });
    m_stall.setSingleShot(true);
    m_stall.setInterval(opening.stallLimit);
    // A wait that lasted the whole limit ends in one of three ways, depending on how far the
    // stream got.
    connect(&m_stall, &QTimer::timeout, this, [this] {
        // An open still under way waits for a video output that never got ready to draw.
        if (m_opening)
            m_player->rendererFailed();
        else if (live() && m_played)
            reconnect();
        else
            fail(playFailure());
    });
    // The cast gives null in an application without a GUI, which then has no suspended state to
    // follow.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &PlaybackController::applicationStateChanged);
    // Makes a slot that copies a reported value into `field` and announces it. The slot holds a
    // reference, so `field` must be a member, not a local.
    const auto keep = [this](auto &field) {
        return [this, &field](auto value) {
            if (m_closed) return;
            field = value;
            Q_EMIT changed();
        };
    };
    // Kept so that `close` can cut them all before it disposes of the engine.
    m_subscriptions = {
        connect(m_player, &MpvPlayer::playingChanged, this, keep(m_playing)),
        connect(m_player, &MpvPlayer::bufferingChanged, this, keep(m_buffering)),
        connect(this, &PlaybackController::changed, this,
                [this] {
                    // A running timer is left alone, so the limit counts from the start of the
                    // wait and not from the latest change within it.
                    if (!busy())
                        m_stall.stop();
                    else if (!m_stall.isActive())
                        m_stall.start();
                    if (m_playing && !busy()) {
                        // It plays: a drop from here on is mended by opening it again.
                        m_played = true;
                        // This slot itself listens to `changed`, so the flag is cleared before the
                        // signal goes out; the nested call finds it false and the recursion ends
                        // there.
                        if (std::exchange(m_reconnecting, false)) Q_EMIT changed();
                    }
                }),
        connect(m_player, &MpvPlayer::volumeChanged, this, keep(m_volume)),
        connect(m_player, &MpvPlayer::positionChanged, this, &PlaybackController::onPosition),
        connect(m_player, &MpvPlayer::durationChanged, this, &PlaybackController::onDuration),
        connect(m_player, &MpvPlayer::errorReported, this,
                [this] {
                    if (live() && m_played)
                        reconnect();
                    else
                        fail(playFailure());
                }),
        connect(m_player, &MpvPlayer::endReached, this, &PlaybackController::onEnd),
        connect(m_player, &MpvPlayer::tracksChanged, this, &PlaybackController::changed),
    };
    // The tracks in the viewer's languages first, then in the system's, then English.
    for (const bool subtitles : {false, true}) {
        const QString picked = m_app ? m_app->pickedLanguage(subtitles) : QString();
        quietly(m_player->setLanguages(subtitles, trackLanguages(picked)));
    }
    // Comes last, because opening emits `changed` and makes the engine report, and both need the
    // connections above.
    open(m_current, m_programme);
}

PlaybackController::~PlaybackController() {
    close();
}

// Hours appear only from one hour on: 65 seconds reads 01:05, 3725 seconds reads 1:02:05.
QString PlaybackController::clock(qint64 microseconds) {
    const qint64 seconds = wholeSeconds(microseconds);
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours < 1 ? minutesAndSeconds : QString::number(hours) + u':' + minutesAndSeconds;
}

// Takes microseconds and returns seconds, ten per step of `direction`. From 5 seconds, one step
// back gives -5, which is held at 0.
qint64 PlaybackController::seekTarget(qint64 position, qint64 length, int direction) {
    return std::clamp<qint64>(wholeSeconds(position) + 10 * direction, 0, wholeSeconds(length));
}

QString PlaybackController::title() const {
    if (m_programme && !m_programme->title().isEmpty()) return m_programme->title();
    return m_current.name();
}

QString PlaybackController::subtitle() const {
    if (m_programme)
        return QStringLiteral("%1 · %2, %3")
            .arg(m_current.name(), dayName(m_programme->start, now()),
                 programmeTimes(m_programme->start, m_programme->stop, systemTwentyFourHour()));
    return live() ? QStringLiteral("LIVE · ") + m_current.group() : m_current.group();
}

// Seconds since the epoch, by the application's clock when there is one, so that guide and archive
// times are compared with the same clock.
qint64 PlaybackController::now() const {
    return (m_app ? m_app->clock() : QDateTime::currentDateTime()).toSecsSinceEpoch();
}

bool PlaybackController::restartable() const {
    return live() && m_app && m_app->startOverProgramme(m_current);
}

// False as well while no tracks are known, so a stream that is still loading does not count as
// audio only.
bool PlaybackController::audioOnly() const {
    const MediaTracks &tracks = m_player->tracks();
    return !tracks.audio.isEmpty() && !tracks.video;
}

// Takes the first character of up to three words and skips words that begin with a sign: "Blue -
// Sky 4 Kids" gives BS4.
QString PlaybackController::initials() const {
    QString letters;
    for (const QString &word : m_current.name().split(u' ', Qt::SkipEmptyParts)) {
        if (letters.size() == 3) break;
        if (word.front().isLetterOrNumber()) letters += word.front().toUpper();
    }
    return letters;
}

QString PlaybackController::onNow() const {
    if (!live() || !m_app) return {};
    const QList<Programme> programmes = m_app->nowNext(m_current);
    // The first entry may be a programme still to come, which is not on now.
    return !programmes.isEmpty() && programmes.first().start <= now() ? programmes.first().title()
                                                                      : QString();
}

QString PlaybackController::playFailure() const {
    return m_programme ? cannotReplay : cannotPlay;
}

bool PlaybackController::favorite() const {
    return m_app && m_app->isFavorite(m_current.id());
}

int PlaybackController::positionSeconds() const {
    return int(std::clamp<qint64>(wholeSeconds(m_position), 0, lengthSeconds()));
}

// Switches to `target`, or to `programme` from its archive. A call made while another open runs is
// dropped, not queued. The arguments are taken by value because callers pass `m_current`, which is
// reassigned here, and because the coroutine outlives the call.
QCoro::Task<> PlaybackController::open(MediaItem target, std::optional<Programme> programme) {
    if (m_opening || m_closed) co_return;
    QPointer<PlaybackController> self(this);
    m_opening = true;
    // `reconnect` sets this flag just before calling; it is used up here so that the next ordinary
    // open starts its count afresh.
    if (!std::exchange(m_reopening, false)) {
        // Opened anew, not mended: its drops are counted from nothing.
        m_played = false;
        m_reopens = 0;
        m_reconnecting = false;
    }
    Q_EMIT changed();
    QString failure;
    // Must come before `m_current`, `m_position` and `m_length` are replaced, since `save` reads
    // them for the item being left.
    QCoro::Task<> leaving = save();
    co_await std::move(leaving);
    if (!self || m_closed) co_return;
    try {
        QCoro::Task<> stopping = m_player->stop();
        co_await std::move(stopping);
        if (!self || m_closed) co_return;
        m_current = target;
        m_programme = programme;
        m_position = 0;
        // A programme of the archive is as long as the guide says.
        m_length = programme ? (programme->stop - programme->start) * 1'000'000 : 0;
        m_buffering = true;
        m_failure.clear();
        // No second of this item has been saved yet.
        m_savedSecond = -1;
        Q_EMIT changed();
        Q_EMIT positionChanged();

        // A position still pending from the item before must not be applied to this one. The seek
        // itself waits for `onDuration`, when the length is known.
        m_resumeAt.reset();
        const auto stored = m_app ? m_app->progress().constFind(target.id())
                                  : QHash<QString, WatchProgress>::const_iterator();
        if (m_resume && target.kind() != ContentKind::live && m_app &&
            stored != m_app->progress().constEnd() && stored->resumable())
            m_resumeAt = stored->seconds * 1'000'000;

        const QString address =
            programme
                ? catchupAddress(target,
                                 QTimeZone(m_app ? m_app->serverZone().toUtf8() : QByteArray()),
                                 programme->start, programme->stop, programme->catchupId(), now())
                : target.url();
        QCoro::Task<> loading = m_player->open(address, target.headers(),
                                               target.kind() == ContentKind::live && !programme);
        co_await std::move(loading);
    } catch (const RendererError &) {
        // The stream is not to blame: the picture cannot be drawn.
        failure = cannotPlay;
    } catch (const ProviderException &refused) {
        failure = refused.message(); // the archive does not keep the programme
    } catch (...) {
        failure = programme ? cannotReplay : cannotOpen;
    }
    if (!self || m_closed) co_return;
    // When loading threw nothing, a failure that `fail` recorded in the meantime stays as it is.
    if (!failure.isEmpty()) m_failure = failure;
    m_opening = false;
    Q_EMIT changed();
}

// Stores how far the current item has played. No member is touched after the await, so callers may
// drop the task and the controller may be gone before the request ends.
QCoro::Task<> PlaybackController::save() {
    if (!m_app) co_return;
    try {
        QCoro::Task<> saving =
            m_app->record(m_current, milliseconds(m_position), milliseconds(m_length));
        co_await std::move(saving);
    } catch (...) {
        // The next save tries again with newer values.
    }
}

void PlaybackController::onPosition(qint64 position) {
    if (m_closed) return;
    m_position = position;
    Q_EMIT positionChanged();
    // While an open runs, positions are shown but not saved; `open` has already saved the item it
    // leaves.
    if (m_opening) return;
    // Played on long enough since it was last opened again: the next drop is a new one.
    if (m_reopens > 0 && m_playing && !busy() && m_sinceReopen.hasExpired(reopenWindow.count()))
        m_reopens = 0;
    const qint64 second = wholeSeconds(position);
    // The distance counts in both directions, so a jump backwards is saved as well as steady
    // playing.
    if (std::abs(second - m_savedSecond) >= saveEvery) {
        m_savedSecond = second;
        save();
    }
}

void PlaybackController::onDuration(qint64 length) {
    // An archive's stream often has no length of its own, or one that grows as it arrives:
    // the seek bar spans the programme.
    if (m_closed || m_programme) return;
    m_length = length;
    Q_EMIT changed();
    Q_EMIT positionChanged(); // the position shown is within the length
    // Resumes only with more than 30 seconds left: 100 of 120 seconds does not qualify, 80 does.
    // The position is taken out as it is used, so a later change of length does not seek again.
    if (m_resumeAt && wholeSeconds(*m_resumeAt) + 30 < wholeSeconds(length)) {
        const qint64 target = *std::exchange(m_resumeAt, std::nullopt);
        quietly(m_player->seek(double(wholeSeconds(target))));
    }
}

// The first failure stands until the next `open` clears it; later ones are often just its
// consequences.
void PlaybackController::fail(const QString &failure) {
    if (m_closed || !m_failure.isEmpty()) return;
    m_failure = failure;
    m_reconnecting = false;
    Q_EMIT changed(); // no longer busy: the stall timer stops
}

void PlaybackController::onEnd() {
    // A live stream has no end: it dropped. A movie that stops well before its length lost
    // its connection; one that reaches it simply ended, and a programme of the archive gives
    // way to the next.
    const bool whole = m_length > 0 && m_length - m_position <= 2 * 1'000'000;
    if (live() && m_played)
        reconnect();
    else if (live() || !whole)
        fail(playFailure());
    else if (m_programme)
        rollOver();
}

// Needs `m_programme` to be set, as `onEnd` has checked. The next programme is played from the
// archive only once it has finished; one still on air, or none, leads back to the live channel.
void PlaybackController::rollOver() {
    const qint64 at = now();
    const std::optional<Programme> next =
        m_app ? m_app->programmeAfter(m_current, m_programme->stop) : std::nullopt;
    if (next && next->stop <= at && inArchive(m_current, next->start, next->stop, at))
        open(m_current, next);
    else
        open(m_current);
}

// Opens the dropped channel again, up to `maxReopens` times in a row. `onPosition` sets the count
// back to nothing once the stream has played past `reopenWindow`.
void PlaybackController::reconnect() {
    if (m_closed || m_opening) return;
    if (m_reopens >= maxReopens) {
        fail(cannotPlay);
        return;
    }
    ++m_reopens;
    m_sinceReopen.start();
    // Set after the early returns, so that the `open` below is sure to run and use the flag up.
    m_reopening = true;
    m_reconnecting = true;
    open(m_current);
}

void PlaybackController::startOver() {
    if (m_closed || !live() || !m_app) return;
    if (std::optional<Programme> programme = m_app->startOverProgramme(m_current))
        open(m_current, std::move(programme));
}

void PlaybackController::backToLive() {
    if (!m_closed && m_programme) open(m_current);
}

// On a live channel `direction` steps through the lineup; on anything else it seeks by ten seconds
// a step.
QCoro::Task<> PlaybackController::skip(int direction) {
    if (m_opening || m_closed) co_return;
    if (live()) {
        const auto found =
            std::find_if(m_lineup.cbegin(), m_lineup.cend(), [this](const MediaItem &item) {
                return item.digest() == m_current.digest();
            });
        const qsizetype count = m_lineup.size();
        if (found == m_lineup.cend() || count < 2) co_return;
        // In C++ the remainder of a negative number is negative, hence the second addition: from
        // index 0 of 5, one step back gives -1, then 4.
        const qsizetype index = ((found - m_lineup.cbegin() + direction) % count + count) % count;
        QCoro::Task<> opening = open(m_lineup.at(index));
        co_await std::move(opening);
        co_return;
    }
    // Without a length there is no range to keep the target in.
    if (m_length <= 0) co_return;
    const qint64 target = seekTarget(m_position, m_length, direction);
    QCoro::Task<> seeking = quietly(m_player->seek(double(target)));
    co_await std::move(seeking);
}

// Silences a sounding stream and remembers its level; at volume 0 it brings that level back.
// `m_volume` itself changes only when the engine reports the new volume.
QCoro::Task<> PlaybackController::mute() {
    if (m_closed) co_return;
    double level = m_restoreVolume;
    if (m_volume > 0) {
        m_restoreVolume = m_volume;
        level = 0;
    }
    QCoro::Task<> setting = quietly(m_player->setVolume(level));
    co_await std::move(setting);
}

// Asks the window for its state rather than trusting `m_fullscreen`, and updates that field only
// after the window has taken the change.
QCoro::Task<> PlaybackController::toggleFullscreen() {
    QPointer<PlaybackController> self(this);
    try {
        QCoro::Task<bool> asking = m_fullScreen->isOn();
        const bool on = !co_await std::move(asking);
        if (!self) co_return;
        QCoro::Task<> setting = m_fullScreen->set(on);
        co_await std::move(setting);
        if (!self || m_closed) co_return;
        m_fullscreen = on;
        Q_EMIT changed();
    } catch (...) {
        // The window stays as it was, and so does `fullscreen`.
    }
}

// Leaves full screen first and asks to be closed only when the window is not full screen, so from
// there it takes two calls to close the page.
QCoro::Task<> PlaybackController::dismiss() {
    QPointer<PlaybackController> self(this);
    try {
        QCoro::Task<bool> asking = m_fullScreen->isOn();
        const bool on = co_await std::move(asking);
        if (!self || m_closed) co_return;
        if (!on) {
            Q_EMIT closeRequested();
            co_return;
        }
        QCoro::Task<> leaving = m_fullScreen->set(false);
        co_await std::move(leaving);
        if (!self || m_closed) co_return;
        m_fullscreen = false;
        Q_EMIT changed();
    } catch (...) {
    }
}

void PlaybackController::playOrPause() {
    if (!m_closed) quietly(m_player->playOrPause());
}

void PlaybackController::seekTo(int seconds) {
    if (!m_closed) quietly(m_player->seek(double(std::max(seconds, 0))));
}

void PlaybackController::setVolume(double volume) {
    if (!m_closed) quietly(m_player->setVolume(std::clamp(volume, 0.0, 100.0)));
}

void PlaybackController::changeVolume(double delta) {
    setVolume(m_volume + delta);
}

void PlaybackController::toggleFavorite() {
    if (!m_app || m_closed) return;
    // The pointer and the task are parameters, not captures: parameters live in the coroutine's
    // frame, while the lambda and its captures are gone once this statement ends.
    [](QPointer<PlaybackController> self, QCoro::Task<> toggling) -> QCoro::Task<> {
        try {
            co_await std::move(toggling);
        } catch (...) {
            // Not reported here; the heart shows what is saved.
        }
        if (self) Q_EMIT self->changed();
    }(this, m_app->toggleFavorite(m_current));
}

void PlaybackController::toggleDeinterlacing() {
    if (m_closed) return;
    m_deinterlacing = !m_deinterlacing;
    quietly(m_player->setDeinterlacing(m_deinterlacing));
    showNotice(m_deinterlacing ? QStringLiteral("Deinterlacing on")
                               : QStringLiteral("Deinterlacing off"));
}

void PlaybackController::showNotice(const QString &text) {
    m_notice = text;
    // Starting a running timer begins its time again, so a new notice gets its full time. The
    // timeout calls back with an empty text, which starts nothing.
    if (!text.isEmpty()) m_noticeTimer.start();
    Q_EMIT noticeChanged();
}

QVariantList PlaybackController::trackOptions(bool subtitles) const {
    QVariantList options;
    for (const TrackChoice &choice : trackChoices(m_player->tracks(), subtitles))
        options.append(QVariantMap{{QStringLiteral("label"), choice.label},
                                   {QStringLiteral("id"), choice.id},
                                   {QStringLiteral("checked"), choice.checked}});
    return options;
}

// Built from the same choices as `trackOptions`, so the index fits that list.
int PlaybackController::currentTrackOption(bool subtitles) const {
    return currentChoice(trackChoices(m_player->tracks(), subtitles));
}

void PlaybackController::chooseTrack(bool subtitles, const QString &id) {
    if (m_closed) return;
    quietly(subtitles ? m_player->setSubtitleTrack(id) : m_player->setAudioTrack(id));
    // The language picked comes first from now on, here and in what plays later.
    const QList<MediaTrack> &tracks =
        subtitles ? m_player->tracks().subtitles : m_player->tracks().audio;
    const auto track = std::find_if(tracks.cbegin(), tracks.cend(),
                                    [&id](const MediaTrack &t) { return t.id == id; });
    // Turning subtitles off is remembered as a pick of its own, "off", which `trackLanguages`
    // turns into an empty list. An id that matches no track, or a track without a language, leaves
    // the remembered pick as it was.
    const QString language = track != tracks.cend()     ? track->language
                             : subtitles && id == u"no" ? QStringLiteral("off")
                                                        : QString();
    if (language.isEmpty() || !m_app) return;
    quietly(m_player->setLanguages(subtitles, trackLanguages(language)));
    quietly(m_app->pickLanguage(subtitles, language));
}

// Only pauses; nothing here starts playing again when the application comes back.
void PlaybackController::applicationStateChanged(Qt::ApplicationState state) {
    if (!m_closed && state == Qt::ApplicationSuspended) quietly(m_player->pause());
}

// Ends the session once; later calls, such as the destructor's after an explicit close, do
// nothing.
void PlaybackController::close() {
    if (m_closed) return;
    // The application object may already be gone at shutdown. Its connection is not among
    // `m_subscriptions`, so it is cut separately.
    if (auto *application = QCoreApplication::instance())
        disconnect(application, nullptr, this, nullptr);
    // Starts at once and reads the position before the engine is disposed of below.
    save();
    m_closed = true;
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    m_stall.stop();
    m_noticeTimer.stop();
    m_player->dispose();
    // The window outlives this page, so a full screen entered from here is undone.
    if (m_fullscreen) quietly(m_fullScreen->set(false));
    Q_EMIT ended();
}

} // namespace jel
