#pragma once

#include "models/mediaitem.h"
#include "models/programme.h"
#include "platform/fullscreen.h"
#include "player/mpvplayer.h"
#include "state/appstate.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

namespace jel {

// The playback screen's state and operations: it opens an item in its own player, resumes
// the saved position, follows the engine's reports, saves the progress every 15 seconds of
// play, steps channels and seeks, and closes the player when the screen goes. A live channel
// with an archive also plays its past programmes like films, one after another up to live.
class PlaybackController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened with an item to play.")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    // A programme plays from the channel's archive.
    Q_PROPERTY(bool archive READ archive NOTIFY changed)
    // The channel plays live and its archive keeps the programme on now.
    Q_PROPERTY(bool restartable READ restartable NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    // A live stream dropped and is opened again.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool seekable READ seekable NOTIFY changed)
    Q_PROPERTY(int lengthSeconds READ lengthSeconds NOTIFY changed)
    Q_PROPERTY(int positionSeconds READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString lengthText READ lengthText NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY changed)
    // A short notice over the picture ("Deinterlacing off"); "" when none shows.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(jel::MpvPlayer *player READ player CONSTANT)
    // What plays has sound and no picture (radio): the screen shows the item instead.
    Q_PROPERTY(bool audioOnly READ audioOnly NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    // The title of the programme on now on a live channel; "" when the guide has none.
    Q_PROPERTY(QString onNow READ onNow NOTIFY changed)

public:
    static constexpr int saveEvery = 15; // seconds of position between periodic saves
    // Times a live stream that dropped is opened again before the failure shows; the count
    // starts over once it has played for reopenWindow after the last of them.
    static constexpr int maxReopens = 3;
    static constexpr std::chrono::milliseconds reopenWindow{20'000};

    struct Opening {
        AppState *app = nullptr;
        MediaItem item;
        QList<MediaItem> lineup;
        bool resume = true;
        // How long the screen waits on a stream that sends nothing before it reports it.
        std::chrono::milliseconds stallLimit = std::chrono::seconds(20);
        // A programme of `item`'s channel (a live one) to play from its archive.
        std::optional<Programme> programme;
    };

    PlaybackController(Opening opening, MpvPlayer::Options engine,
                       std::unique_ptr<FullScreen> fullScreen, QObject *parent = nullptr);
    ~PlaybackController() override;

    // The display text of a duration in microseconds: M:S under an hour, else H:M:S.
    [[nodiscard]] static QString clock(qint64 microseconds);
    // The whole second 10 seconds on (or back) from `position`, within the media.
    [[nodiscard]] static qint64 seekTarget(qint64 position, qint64 length, int direction);

    [[nodiscard]] const MediaItem &current() const { return m_current; }
    // The channel, movie or episode; the programme's channel while one plays from the archive.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool live() const { return isLive() && !m_programme; }
    [[nodiscard]] bool archive() const { return m_programme.has_value(); }
    [[nodiscard]] bool restartable() const;
    [[nodiscard]] bool favorite() const;
    [[nodiscard]] bool playing() const { return m_playing; }
    [[nodiscard]] bool buffering() const { return m_buffering; }
    // The activity indicator shows.
    [[nodiscard]] bool busy() const { return (m_buffering || m_opening) && m_failure.isEmpty(); }
    [[nodiscard]] bool opening() const { return m_opening; }
    [[nodiscard]] bool reconnecting() const { return m_reconnecting; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] qint64 position() const { return m_position; }
    [[nodiscard]] qint64 length() const { return m_length; }
    [[nodiscard]] std::optional<qint64> resumeAt() const { return m_resumeAt; }
    [[nodiscard]] qint64 savedSecond() const { return m_savedSecond; }
    // The seek row shows: not live, and at least a second long.
    [[nodiscard]] bool seekable() const { return !live() && lengthSeconds() >= 1; }
    [[nodiscard]] int lengthSeconds() const { return int(m_length / 1'000'000); }
    [[nodiscard]] int positionSeconds() const;
    [[nodiscard]] QString positionText() const { return clock(m_position); }
    [[nodiscard]] QString lengthText() const { return clock(m_length); }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] double restoreVolume() const { return m_restoreVolume; }
    [[nodiscard]] bool fullscreen() const { return m_fullscreen; }
    [[nodiscard]] QString notice() const { return m_notice; }
    [[nodiscard]] bool audioOnly() const;
    [[nodiscard]] QString logo() const { return m_current.logo(); }
    // Up to three first letters of the item's name ("Jazz FM Live": "JFL").
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QString onNow() const;
    [[nodiscard]] bool closed() const { return m_closed; }
    [[nodiscard]] MpvPlayer *player() const { return m_player; }

    // Stops what plays and starts `target`, or `programme` of its archive; dropped while
    // another open runs. Never fails.
    QCoro::Task<> open(MediaItem target, std::optional<Programme> programme = std::nullopt);
    // Stores the progress of the current item. Never fails.
    QCoro::Task<> save();
    QCoro::Task<> skip(int direction);
    QCoro::Task<> mute();
    QCoro::Task<> toggleFullscreen();
    QCoro::Task<> dismiss();

    Q_INVOKABLE void retry() { open(m_current, m_programme); }
    // Plays the live channel's programme on now from its start.
    Q_INVOKABLE void startOver();
    // Leaves the archive for the channel's live stream.
    Q_INVOKABLE void backToLive();
    Q_INVOKABLE void step(int direction) { skip(direction); }
    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void seekTo(int seconds);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void changeVolume(double delta);
    Q_INVOKABLE void toggleMute() { mute(); }
    Q_INVOKABLE void switchFullscreen() { toggleFullscreen(); }
    Q_INVOKABLE void leave() { dismiss(); }
    Q_INVOKABLE void toggleFavorite();
    // Turns the deinterlacing of frames flagged interlaced off (for a stream flagged wrongly)
    // or on again, and says so.
    Q_INVOKABLE void toggleDeinterlacing();
    // The entries of the track dialog: {label, id, checked} maps, in the engine's order.
    Q_INVOKABLE QVariantList trackOptions(bool subtitles) const;
    // The entry of trackOptions() that takes the keyboard when the dialog opens; -1 if none.
    Q_INVOKABLE int currentTrackOption(bool subtitles) const;
    Q_INVOKABLE void chooseTrack(bool subtitles, const QString &id);
    // The application went to the background (or came back).
    void applicationStateChanged(Qt::ApplicationState state);
    // The screen goes: the last save, the reports end, the player goes, full screen ends.
    Q_INVOKABLE void close();

Q_SIGNALS:
    // Everything but the position, which the engine reports several times a second.
    void changed();
    void positionChanged();
    void noticeChanged();
    // Back, or Escape outside full screen: the screen asks to be closed.
    void closeRequested();
    // The screen has closed: its player is gone.
    void ended();

private:
    void onPosition(qint64 position);
    void onDuration(qint64 length);
    void onEnd();
    void fail(const QString &failure);
    void showNotice(const QString &text);
    // The sentence for a stream that fails to play.
    [[nodiscard]] QString playFailure() const;
    [[nodiscard]] bool isLive() const { return m_current.kind() == ContentKind::live; }
    [[nodiscard]] qint64 now() const;
    // After a programme of the archive: the next one, or live when that is on now.
    void rollOver();
    // A live stream that played has dropped: opened again, quietly, up to maxReopens times
    // in a row; then the failure.
    void reconnect();

    QPointer<AppState> m_app;
    QList<MediaItem> m_lineup;
    bool m_resume;
    std::unique_ptr<FullScreen> m_fullScreen;
    MpvPlayer *m_player;
    QList<QMetaObject::Connection> m_subscriptions;
    // Runs while the spinner shows; at its end the stream is reported stalled.
    QTimer m_stall;
    QTimer m_noticeTimer;
    QString m_notice;
    bool m_deinterlacing = true;
    MediaItem m_current;
    std::optional<Programme> m_programme;
    bool m_playing = false;
    bool m_buffering = true;
    bool m_opening = false;
    // The stream of this open has played (a live one that drops is then opened again).
    bool m_played = false;
    bool m_reopening = false;
    bool m_reconnecting = false;
    int m_reopens = 0;
    QElapsedTimer m_sinceReopen;
    bool m_fullscreen = false;
    bool m_closed = false;
    double m_volume = 100;
    double m_restoreVolume = 100;
    QString m_failure;
    qint64 m_position = 0;
    qint64 m_length = 0;
    std::optional<qint64> m_resumeAt;
    qint64 m_savedSecond = -1;
};

} // namespace jel
