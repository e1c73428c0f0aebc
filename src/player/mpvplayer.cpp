#include "mpvplayer.h"

#include "secureredirects.h"

#include <QMetaObject>
#include <QThreadPool>
#include <cmath>
#include <mpv/client.h>

namespace jel {

namespace {

// Observed properties, by reply id.
enum Observed : quint64 {
    Pause = 1,
    PausedForCache,
    Volume,
    TimePos,
    Duration,
    TrackList,
    EofReached
};

// The filter that makes a picture of each field of a frame flagged interlaced.
constexpr const char *deinterlacer = "bwdif=mode=send_field:deint=interlaced";

// Error lines kept for diagnosis, the latest last.
constexpr qsizetype keptErrorLines = 8;

// The per-file options of a live stream: the connection is opened again by itself when it
// drops or ends (for a segmented stream, each piece's), waits long for a slow source, and
// the cache holds some 30 s ahead and a few megabytes behind, as nothing is sought back into.
constexpr const char *liveReconnect =
    "reconnect=1,reconnect_streamed=1,reconnect_on_network_error=1,reconnect_delay_max=2";
constexpr const char *liveNetworkTimeout = "60";
constexpr const char *liveCacheSeconds = "30";
constexpr const char *liveBackBytes = "4MiB";

// A header line, which goes to the engine as one element of a list: no value can run into
// the next, whatever commas or backslashes it holds. A line break would start a header of its
// own, so none is kept.
QByteArrayList headerLines(const MediaHeaders &headers) {
    QByteArrayList lines;
    for (const auto &[name, value] : headers) {
        QByteArray line = (name + QStringLiteral(": ") + value).toUtf8();
        lines.append(line.replace('\r', ' ').replace('\n', ' '));
    }
    return lines;
}

// The engine's options for the https address `url`: the redirect check has already followed
// its redirects, so the engine follows none, and what it opens below it (the pieces of a
// segmented stream) is https too, with checked certificates.
QByteArray secureDemuxerOptions(const QString &caFile) {
    QByteArray options =
        "max_redirects=0,tls_verify=1,protocol_whitelist=[https,tls,tcp,crypto,data]";
    if (!caFile.isEmpty()) options += ",ca_file=[" + caFile.toUtf8() + ']';
    return options;
}

const char *text(const mpv_node &node, const char *key) {
    if (node.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < node.u.list->num; ++i)
        if (qstrcmp(node.u.list->keys[i], key) == 0) {
            const mpv_node &value = node.u.list->values[i];
            return value.format == MPV_FORMAT_STRING ? value.u.string : nullptr;
        }
    return nullptr;
}

const mpv_node *member(const mpv_node &node, const char *key) {
    if (node.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < node.u.list->num; ++i)
        if (qstrcmp(node.u.list->keys[i], key) == 0) return &node.u.list->values[i];
    return nullptr;
}

bool flag(const mpv_node &node, const char *key) {
    const mpv_node *value = member(node, key);
    return value && value->format == MPV_FORMAT_FLAG && value->u.flag;
}

// The file's audio and subtitle tracks; the engine's automatic and no-track choices are not
// tracks and are left out.
MediaTracks tracksOf(const mpv_node &list) {
    MediaTracks tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY) return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        const char *type = text(entry, "type");
        const mpv_node *id = member(entry, "id");
        if (!type || !id || id->format != MPV_FORMAT_INT64) continue;
        MediaTrack track{QString::number(id->u.int64), QString::fromUtf8(text(entry, "title")),
                         QString::fromUtf8(text(entry, "lang")), flag(entry, "selected")};
        if (qstrcmp(type, "video") == 0 && !flag(entry, "albumart")) tracks.video = true;
        if (qstrcmp(type, "audio") == 0) tracks.audio.append(track);
        if (qstrcmp(type, "sub") == 0) tracks.subtitles.append(track);
    }
    return tracks;
}

bool setOption(mpv_handle *engine, const char *name, const QString &value) {
    return mpv_set_option_string(engine, name, value.toUtf8().constData()) >= 0;
}

// Where engines end: an engine waits for its playback threads to wind down, which must not
// hold up the interface or the renderer. The threads finish their work before the program ends.
QThreadPool &endingEngines() {
    static QThreadPool pool;
    return pool;
}

} // namespace

// Waits for the engine's reply to one request.
class MpvPlayer::Reply {
public:
    Reply(MpvPlayer *player, quint64 id)
        : m_player(player)
        , m_id(id) {}

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        m_handle = handle;
        m_player->m_waiting[m_id] = this;
    }
    [[nodiscard]] int await_resume() const noexcept { return m_status; }

    void finish(int status) {
        m_status = status;
        m_handle.resume();
    }

private:
    MpvPlayer *m_player;
    quint64 m_id;
    int m_status = MPV_ERROR_GENERIC;
    std::coroutine_handle<> m_handle;
};

// Holds a load until the video output can draw it.
struct RendererWait {
    std::vector<std::coroutine_handle<>> *held;
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { held->push_back(handle); }
    void await_resume() const noexcept {}
};

MpvPlayer::MpvPlayer(const Options &options, QObject *parent)
    : QObject(parent)
    , m_waitForRenderer(options.videoOutput == QLatin1String("libmpv"))
    , m_caFile(options.caFile) {
    mpv_handle *engine = mpv_create();
    if (!engine) throw PlayerError("The media engine could not start.");
    m_engine = EngineHandle(engine, [](mpv_handle *handle) {
        endingEngines().start([handle] { mpv_terminate_destroy(handle); });
    });

    // The engine reads no configuration of the user's, fetches nothing on its own and draws
    // into the player's window only.
    setOption(engine, "config", QStringLiteral("no"));
    setOption(engine, "ytdl", QStringLiteral("no"));
    setOption(engine, "terminal", QStringLiteral("no"));
    setOption(engine, "idle", QStringLiteral("yes"));
    setOption(engine, "input-default-bindings", QStringLiteral("no"));
    setOption(engine, "input-vo-keyboard", QStringLiteral("no"));
    setOption(engine, "osc", QStringLiteral("no"));
    if (!setOption(engine, "vo", options.videoOutput) ||
        (!options.audioOutput.isEmpty() && !setOption(engine, "ao", options.audioOutput)))
        throw PlayerError("The media engine refused the outputs.");
    // A machine without a sound device still shows the picture; that is no playback failure.
    setOption(engine, "audio-fallback-to-null", QStringLiteral("yes"));
    setOption(engine, "gpu-hwdec-interop", QStringLiteral("no"));
    // Broadcast is mostly interlaced: frames flagged so become a picture per field, and the
    // rest pass untouched.
    setOption(engine, "vf", QString::fromLatin1(deinterlacer));
    // At its end a movie stays on its last picture with its position and length, so the
    // screen shows where it ended and the last save records it as finished.
    setOption(engine, "keep-open", QStringLiteral("yes"));
    // A connection that sends nothing for this long ends its stream, which the screen then
    // reports; slow servers still have ample time to answer.
    setOption(engine, "network-timeout", QStringLiteral("15")); // a live stream waits longer
    // Stream addresses of an account carry its name and password: they go only to a server
    // whose certificate holds.
    setOption(engine, "tls-verify", QStringLiteral("yes"));
    if (!options.caFile.isEmpty()) setOption(engine, "tls-ca-file", options.caFile);
    // The picture: whole, centred, on black, scaled cheaply.
    setOption(engine, "keepaspect", QStringLiteral("yes"));
    setOption(engine, "background", QStringLiteral("#000000"));
    setOption(engine, "scale", QStringLiteral("bilinear"));
    setOption(engine, "dscale", QStringLiteral("bilinear"));
    setOption(engine, "cscale", QStringLiteral("bilinear"));
    // A subtitle track in the language of the sound is not shown by itself.
    setOption(engine, "subs-with-matching-audio", QStringLiteral("no"));
    // Subtitles: white 32 px text on a translucent black box, centred near the bottom.
    setOption(engine, "sub-visibility", QStringLiteral("yes"));
    setOption(engine, "sub-scale-by-window", QStringLiteral("no"));
    setOption(engine, "sub-font-size", QStringLiteral("32"));
    setOption(engine, "sub-bold", QStringLiteral("no"));
    setOption(engine, "sub-spacing", QStringLiteral("0"));
    setOption(engine, "sub-color", QStringLiteral("#FFFFFFFF"));
    setOption(engine, "sub-border-size", QStringLiteral("0"));
    setOption(engine, "sub-back-color", QStringLiteral("#AA000000"));
    setOption(engine, "sub-align-x", QStringLiteral("center"));
    setOption(engine, "sub-align-y", QStringLiteral("bottom"));
    setOption(engine, "sub-margin-x", QStringLiteral("16"));
    setOption(engine, "sub-margin-y", QStringLiteral("24"));

    if (mpv_initialize(engine) < 0) {
        m_engine.reset();
        throw PlayerError("The media engine could not start.");
    }
    mpv_request_log_messages(engine, "error");
    mpv_observe_property(engine, Pause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(engine, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(engine, Volume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(engine, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(engine, Duration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(engine, TrackList, "track-list", MPV_FORMAT_NODE);
    mpv_observe_property(engine, EofReached, "eof-reached", MPV_FORMAT_FLAG);

    // The engine wakes us from its own threads; the drain runs on ours.
    mpv_set_wakeup_callback(
        engine,
        [](void *player) {
            QMetaObject::invokeMethod(static_cast<MpvPlayer *>(player), &MpvPlayer::drain,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvPlayer::~MpvPlayer() {
    dispose();
}

void MpvPlayer::rendererReady() {
    m_renderer = Renderer::ready;
    resumeHeldLoads();
}

void MpvPlayer::rendererFailed() {
    if (m_renderer == Renderer::ready) return;
    m_renderer = Renderer::failed;
    resumeHeldLoads();
}

void MpvPlayer::resumeHeldLoads() {
    auto held = std::exchange(m_heldLoads, {});
    for (std::coroutine_handle<> load : held)
        load.resume();
}

void MpvPlayer::setPixelRatio(double ratio) {
    if (!m_engine || !(ratio > 0)) return;
    mpv_set_property_async(m_engine.get(), 0, "sub-scale", MPV_FORMAT_DOUBLE, &ratio);
}

qint64 MpvPlayer::microseconds(double seconds) {
    return std::isfinite(seconds) ? qint64(std::llround(seconds * 1e6)) : 0;
}

QCoro::Task<> MpvPlayer::request(std::function<int(mpv_handle *, quint64)> send) {
    if (!m_engine) throw PlayerError("The player has ended.");
    const quint64 id = m_nextReply++;
    const int sent = send(m_engine.get(), id);
    if (sent < 0) throw PlayerError(mpv_error_string(sent));
    Reply reply(this, id);
    const int status = co_await reply;
    if (status < 0) throw PlayerError(mpv_error_string(status));
}

QCoro::Task<> MpvPlayer::open(QString url, MediaHeaders headers, bool live) {
    // From here on, what the engine reports of the media loaded before is no longer news.
    m_requested = -1;
    const quint64 load = ++m_loads;
    if (m_waitForRenderer && m_renderer == Renderer::waiting) {
        RendererWait wait{&m_heldLoads};
        co_await wait;
    }
    if (m_engine && m_waitForRenderer && m_renderer != Renderer::ready)
        throw RendererError("The video output cannot draw.");

    const QPointer<MpvPlayer> self(this);
    QByteArray address = url.toUtf8();
    QByteArray demuxerOptions;
    QByteArray streamOptions;
    if (url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
        QCoro::Task<RedirectCheck> checking =
            checkRedirects(QUrl(url), headers, m_caFile, std::chrono::seconds(15));
        const RedirectCheck check = co_await std::move(checking);
        if (!self || load != m_loads) co_return; // replaced while it was checked
        if (check.downgraded) {
            Q_EMIT errorReported(QStringLiteral("redirected from https to http"));
            co_return;
        }
        address = check.address.toString(QUrl::FullyEncoded).toUtf8();
        streamOptions = "max_redirects=0";
        demuxerOptions = secureDemuxerOptions(m_caFile);
    }

    // The headers go as a list, one element a header, so that no value can run into another.
    QCoro::Task<> sendingHeaders = request([lines = headerLines(headers)](mpv_handle *engine,
                                                                          quint64 id) mutable {
        std::vector<mpv_node> elements(lines.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            elements[i].format = MPV_FORMAT_STRING;
            elements[i].u.string = lines[qsizetype(i)].data();
        }
        mpv_node_list list{int(elements.size()), elements.data(), nullptr};
        mpv_node value{{.list = &list}, MPV_FORMAT_NODE_ARRAY};
        return mpv_set_property_async(engine, id, "http-header-fields", MPV_FORMAT_NODE, &value);
    });
    co_await std::move(sendingHeaders);
    // The engine keeps a pause across loads; what is opened plays.
    QCoro::Task<> playing = request([](mpv_handle *engine, quint64 id) {
        int no = 0;
        return mpv_set_property_async(engine, id, "pause", MPV_FORMAT_FLAG, &no);
    });
    co_await std::move(playing);
    // Per file, so that what holds for an https address or a live stream holds for it alone.
    std::vector<std::pair<QByteArray, QByteArray>> fileOptions;
    if (live) {
        const auto joined = [](const QByteArray &options) {
            return options.isEmpty() ? QByteArray(liveReconnect)
                                     : options + ',' + QByteArray(liveReconnect);
        };
        streamOptions = joined(streamOptions);
        demuxerOptions = joined(demuxerOptions);
        // Without this the engine keeps everything played in a cache it can seek in, however
        // small the back buffer asked for (150 MiB more over ten minutes of 5 Mbit/s).
        fileOptions = {{"network-timeout", liveNetworkTimeout},
                       {"cache-secs", liveCacheSeconds},
                       {"demuxer-seekable-cache", "no"},
                       {"demuxer-max-back-bytes", liveBackBytes}};
    }
    if (!streamOptions.isEmpty()) fileOptions.emplace_back("stream-lavf-o", streamOptions);
    if (!demuxerOptions.isEmpty()) fileOptions.emplace_back("demuxer-lavf-o", demuxerOptions);
    QCoro::Task<> loading = request([address, fileOptions](mpv_handle *engine, quint64 id) mutable {
        std::vector<char *> optionKeys;
        std::vector<mpv_node> optionValues;
        for (auto &[key, value] : fileOptions) {
            optionKeys.push_back(key.data());
            optionValues.push_back({{.string = value.data()}, MPV_FORMAT_STRING});
        }
        mpv_node_list options{int(optionKeys.size()), optionValues.data(), optionKeys.data()};
        char *keys[] = {const_cast<char *>("name"), const_cast<char *>("url"),
                        const_cast<char *>("flags"), const_cast<char *>("options")};
        mpv_node values[] = {
            {{.string = const_cast<char *>("loadfile")}, MPV_FORMAT_STRING},
            {{.string = address.data()}, MPV_FORMAT_STRING},
            {{.string = const_cast<char *>("replace")}, MPV_FORMAT_STRING},
            {{.list = &options}, MPV_FORMAT_NODE_MAP},
        };
        mpv_node_list arguments{4, values, keys};
        mpv_node command{{.list = &arguments}, MPV_FORMAT_NODE_MAP};
        return mpv_command_node_async(engine, id, &command);
    });
    co_await std::move(loading);
    if (load == m_loads) m_requested = m_replyEntry;
}

QCoro::Task<> MpvPlayer::stop() {
    m_requested = -1;
    ++m_loads;
    return request([](mpv_handle *engine, quint64 id) {
        const char *command[] = {"stop", nullptr};
        return mpv_command_async(engine, id, command);
    });
}

QCoro::Task<> MpvPlayer::seek(double seconds) {
    return request([target = QByteArray::number(seconds, 'f', 3)](mpv_handle *engine, quint64 id) {
        const char *command[] = {"seek", target.constData(), "absolute", nullptr};
        return mpv_command_async(engine, id, command);
    });
}

QCoro::Task<> MpvPlayer::playOrPause() {
    return request([](mpv_handle *engine, quint64 id) {
        const char *command[] = {"cycle", "pause", nullptr};
        return mpv_command_async(engine, id, command);
    });
}

QCoro::Task<> MpvPlayer::pause() {
    return request([](mpv_handle *engine, quint64 id) {
        int yes = 1;
        return mpv_set_property_async(engine, id, "pause", MPV_FORMAT_FLAG, &yes);
    });
}

QCoro::Task<> MpvPlayer::setVolume(double volume) {
    return request([volume](mpv_handle *engine, quint64 id) mutable {
        return mpv_set_property_async(engine, id, "volume", MPV_FORMAT_DOUBLE, &volume);
    });
}

QCoro::Task<> MpvPlayer::setDeinterlacing(bool on) {
    return request([on](mpv_handle *engine, quint64 id) {
        const char *filters = on ? deinterlacer : "";
        return mpv_set_property_async(engine, id, "vf", MPV_FORMAT_STRING, &filters);
    });
}

QCoro::Task<> MpvPlayer::setLanguages(bool subtitles, QStringList languages) {
    return request(
        [subtitles, list = languages.join(u',').toUtf8()](mpv_handle *engine, quint64 id) mutable {
            char *value = list.data();
            return mpv_set_property_async(engine, id, subtitles ? "slang" : "alang",
                                          MPV_FORMAT_STRING, &value);
        });
}

QCoro::Task<> MpvPlayer::setAudioTrack(QString id) {
    return request([track = id.toUtf8()](mpv_handle *engine, quint64 reply) mutable {
        char *value = track.data();
        return mpv_set_property_async(engine, reply, "aid", MPV_FORMAT_STRING, &value);
    });
}

QCoro::Task<> MpvPlayer::setSubtitleTrack(QString id) {
    return request([track = id.toUtf8()](mpv_handle *engine, quint64 reply) mutable {
        char *value = track.data();
        return mpv_set_property_async(engine, reply, "sid", MPV_FORMAT_STRING, &value);
    });
}

void MpvPlayer::dispose() {
    if (!m_engine) return;
    mpv_set_wakeup_callback(m_engine.get(), nullptr, nullptr);
    // Sound and downloads end now, though the engine itself goes only once the video output
    // lets go of it too.
    const char *stop[] = {"stop", nullptr};
    mpv_command_async(m_engine.get(), 0, stop);
    const EngineHandle engine = std::exchange(m_engine, nullptr);
    // Requests still waiting fail; loads held for the renderer find the player ended.
    auto waiting = std::exchange(m_waiting, {});
    for (auto &[id, reply] : waiting)
        reply->finish(MPV_ERROR_UNINITIALIZED);
    resumeHeldLoads();
}

void MpvPlayer::drain() {
    const QPointer<MpvPlayer> self(this);
    while (self && m_engine) {
        const mpv_event *event = mpv_wait_event(m_engine.get(), 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        handleEvent(*event);
    }
}

void MpvPlayer::handleEvent(const mpv_event &event) {
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY: {
        // A load's reply names the playlist entry it made.
        const mpv_node &result = static_cast<const mpv_event_command *>(event.data)->result;
        const mpv_node *entry = member(result, "playlist_entry_id");
        m_replyEntry = entry && entry->format == MPV_FORMAT_INT64 ? entry->u.int64 : -1;
        finishReply(event.reply_userdata, event.error);
        return;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        finishReply(event.reply_userdata, event.error);
        return;
    case MPV_EVENT_LOG_MESSAGE: {
        // An error line while a file plays is no failure by itself: a broadcast's damaged
        // packet is passed over and the stream plays on. What ends playback comes as the
        // file's end. The lines are kept to tell what went wrong.
        const auto &message = *static_cast<const mpv_event_log_message *>(event.data);
        m_recentErrors.append(QString::fromUtf8(message.prefix) + QStringLiteral(": ") +
                              QString::fromUtf8(message.text).trimmed());
        if (m_recentErrors.size() > keptErrorLines) m_recentErrors.removeFirst();
        return;
    }
    case MPV_EVENT_START_FILE: {
        m_started = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        m_starting = true;
        m_fileLoaded = false;
        m_ended = false;
        // What the last file reported goes with it.
        if (m_position != 0) {
            m_position = 0;
            Q_EMIT positionChanged(0);
        }
        if (m_duration != 0) {
            m_duration = 0;
            Q_EMIT durationChanged(0);
        }
        setBuffering(true);
        setPlaying(false);
        return;
    }
    case MPV_EVENT_FILE_LOADED:
        m_fileLoaded = true;
        setPlaying(!m_paused);
        return;
    case MPV_EVENT_SEEK:
        // Until the picture at the new place is ready, which may wait for the server.
        setBuffering(true);
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_starting = false;
        setBuffering(m_pausedForCache);
        return;
    case MPV_EVENT_END_FILE: {
        const auto &end = *static_cast<const mpv_event_end_file *>(event.data);
        m_starting = false;
        m_fileLoaded = false;
        setBuffering(false);
        setPlaying(false);
        if (!current() || end.playlist_entry_id != m_requested) return;
        // A file that could not play, or whose stream ended (with the picture kept, the end
        // of a whole file comes as eof-reached instead).
        if (end.reason == MPV_END_FILE_REASON_ERROR)
            Q_EMIT errorReported(QString::fromUtf8(mpv_error_string(end.error)));
        else if (end.reason == MPV_END_FILE_REASON_EOF)
            Q_EMIT endReached();
        return;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        break;
    default:
        return;
    }
    const auto &property = *static_cast<const mpv_event_property *>(event.data);
    const bool present = property.format != MPV_FORMAT_NONE && property.data;
    switch (event.reply_userdata) {
    case Pause:
        m_paused = present && *static_cast<int *>(property.data);
        setPlaying(m_fileLoaded && !m_paused);
        break;
    case PausedForCache:
        m_pausedForCache = present && *static_cast<int *>(property.data);
        if (!m_starting) setBuffering(m_pausedForCache);
        break;
    case Volume:
        if (present && *static_cast<double *>(property.data) != m_volume) {
            m_volume = *static_cast<double *>(property.data);
            Q_EMIT volumeChanged(m_volume);
        }
        break;
    case TimePos:
        if (present) {
            const qint64 position = microseconds(*static_cast<double *>(property.data));
            if (position != m_position) {
                m_position = position;
                Q_EMIT positionChanged(m_position);
            }
        }
        break;
    case Duration: {
        const qint64 duration = present ? microseconds(*static_cast<double *>(property.data)) : 0;
        if (duration != m_duration) {
            m_duration = duration;
            Q_EMIT durationChanged(m_duration);
        }
        break;
    }
    case TrackList:
        m_tracks = tracksOf(present ? *static_cast<mpv_node *>(property.data) : mpv_node{});
        Q_EMIT tracksChanged();
        break;
    case EofReached: {
        const bool ended = present && *static_cast<int *>(property.data);
        if (ended == m_ended) break;
        m_ended = ended;
        if (ended && m_fileLoaded && current()) Q_EMIT endReached();
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::setPlaying(bool playing) {
    if (m_playing == playing) return;
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

void MpvPlayer::setBuffering(bool buffering) {
    if (m_buffering == buffering) return;
    m_buffering = buffering;
    Q_EMIT bufferingChanged(buffering);
}

void MpvPlayer::finishReply(quint64 id, int status) {
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end()) return;
    Reply *reply = found->second;
    m_waiting.erase(found);
    reply->finish(status);
}

} // namespace jel
