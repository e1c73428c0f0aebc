#pragma once

#include "mediatracks.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <coroutine>
#include <map>
#include <memory>
#include <utility>

struct mpv_handle;
struct mpv_event;

namespace jel {

// Extra request headers for one media, in insertion order.
using MediaHeaders = QList<std::pair<QString, QString>>;

// The engine refused a request (it could not take it at all).
class PlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The video output could not draw, so nothing was loaded.
class RendererError : public PlayerError {
public:
    using PlayerError::PlayerError;
};

// The engine, shared by the player and the video output that draws its pictures; it ends when
// the last of them lets go, on a thread of its own, since an engine takes its time to end.
using EngineHandle = std::shared_ptr<mpv_handle>;

// The one owner of a libmpv player. The engine's events are drained on the interface thread;
// the properties the screen follows are observed once and kept, so reading them never waits
// on the engine. Requests are asynchronous and end when the engine replies.
class MpvPlayer : public QObject {
    Q_OBJECT

public:
    struct Options {
        // "libmpv" draws through a video output item; "null" draws nothing (tests).
        QString videoOutput = QStringLiteral("libmpv");
        // Empty for the system's default sound output.
        QString audioOutput;
        // The certificate authorities https streams are checked against; empty for the
        // system's own (tests give their own).
        QString caFile;
    };

    // Fails with PlayerError when the engine cannot start, or refuses an output of `options`.
    explicit MpvPlayer(const Options &options, QObject *parent = nullptr);
    ~MpvPlayer() override;

    [[nodiscard]] EngineHandle engine() const { return m_engine; }
    // The video output has its renderer: loads held until now go ahead.
    void rendererReady();
    // The video output cannot draw (or did not get ready in time): loads held until now fail
    // with RendererError, and so do later ones until the renderer is ready after all.
    void rendererFailed();
    // Subtitles keep their size in logical pixels on a display of this many pixels per point.
    void setPixelRatio(double ratio);

    // Replaces whatever is loaded with `url`, sending `headers` with every request for it, and
    // plays it, even after a pause. A `live` stream reconnects by itself, waits longer for
    // data and keeps a small cache. Ends once the load is under way; a media that cannot play
    // is reported later through errorReported. Fails with PlayerError when the engine cannot
    // take the request.
    QCoro::Task<> open(QString url, MediaHeaders headers, bool live = false);
    QCoro::Task<> stop();
    QCoro::Task<> seek(double seconds);
    QCoro::Task<> playOrPause();
    QCoro::Task<> pause();
    QCoro::Task<> setVolume(double volume);
    // Frames flagged interlaced become a picture per field (the default), or pass as they are.
    QCoro::Task<> setDeinterlacing(bool on);
    // The languages whose tracks the engine picks first, in order, for what loads from now on;
    // none for subtitles: no subtitles unless the file asks for them.
    QCoro::Task<> setLanguages(bool subtitles, QStringList languages);
    QCoro::Task<> setAudioTrack(QString id);
    QCoro::Task<> setSubtitleTrack(QString id);

    [[nodiscard]] bool playing() const { return m_playing; }
    [[nodiscard]] bool buffering() const { return m_buffering; }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] qint64 position() const { return m_position; }
    [[nodiscard]] qint64 duration() const { return m_duration; }
    // The media has played to its end; the picture, position and length stay.
    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] const MediaTracks &tracks() const { return m_tracks; }
    // The engine's last error lines ("prefix: text"), the latest last; never shown to the user.
    [[nodiscard]] const QStringList &recentErrors() const { return m_recentErrors; }

    // Stops what plays at once, ends the engine's reports and lets go of the engine; requests
    // still waiting fail.
    void dispose();

    // The whole-microsecond duration of `seconds`.
    [[nodiscard]] static qint64 microseconds(double seconds);

Q_SIGNALS:
    // Each sent when its value changes; durations in microseconds.
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void volumeChanged(double volume);
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
    // The media loaded last could not load or ended in an error, with the engine's own text
    // (never shown to the user). Failures of media replaced since are not reported.
    void errorReported(const QString &message);
    // The media has played to its end, or its stream ended.
    void endReached();
    void tracksChanged();

private:
    class Reply;
    friend class Reply;

    void drain();
    void handleEvent(const mpv_event &event);
    void setPlaying(bool playing);
    void setBuffering(bool buffering);
    void finishReply(quint64 id, int status);
    void resumeHeldLoads();
    [[nodiscard]] bool current() const { return m_requested >= 0 && m_started == m_requested; }
    // Sends a request and waits for the engine's reply; fails with PlayerError.
    QCoro::Task<> request(std::function<int(mpv_handle *, quint64)> send);

    enum class Renderer { waiting, ready, failed };

    EngineHandle m_engine;
    bool m_waitForRenderer = false;
    QString m_caFile;
    Renderer m_renderer = Renderer::waiting;
    bool m_fileLoaded = false;
    // The engine's playlist entries: the one of the last load asked for (-1 while its request
    // is on its way, and after a stop) and the one the engine started last. Reports are the
    // news of the last load only once both are the same.
    qint64 m_requested = -1;
    qint64 m_started = -2;
    quint64 m_loads = 0;
    // The entry a load's reply named, read by the load as the reply resumes it.
    qint64 m_replyEntry = -1;
    bool m_ended = false;
    bool m_paused = false;
    bool m_pausedForCache = false;
    bool m_starting = false;
    bool m_playing = false;
    bool m_buffering = true;
    double m_volume = 100;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    MediaTracks m_tracks;
    QStringList m_recentErrors;
    quint64 m_nextReply = 1;
    std::map<quint64, Reply *> m_waiting;
    std::vector<std::coroutine_handle<>> m_heldLoads;
};

} // namespace jel
