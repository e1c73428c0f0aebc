/*
 * Answers a player's requests from the demo catalogue and a folder of prepared clips. The
 * constructor registers the account's answers and then the media routes; the lists and
 * descriptions are built there once, while guides, archive programmes and live streams are made at
 * each request. Plain channels get an ffmpeg process per stream, and HLS channels redirect to a
 * playlist in the media folder. That playlist exists only once startLive has run, and the movie
 * and episode clips must be in place before construction, which reads them.
 */
#include "demoserver.h"

#include "democatalogue.h"
#include "demomedia.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>

namespace jel::demo {

namespace {

// ffmpeg with `arguments`; it ends with the demo, however the demo ends.
std::unique_ptr<QProcess> ffmpeg(const QStringList &arguments) {
    auto process = std::make_unique<QProcess>();
    // Runs in the child between fork and exec, so the kernel kills ffmpeg even when the demo
    // crashes and no destructor runs. The signal follows the thread that started the process, so
    // that thread has to live as long as the stream should.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Errors go to the demo's own stderr, while stdout stays readable as the stream that `pipe:1`
    // writes.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // start() does not wait, so a missing ffmpeg is noticed only by a caller that checks, as
    // startLive does.
    process->start(QStringLiteral("ffmpeg"),
                   QStringList{"-hide_banner", "-nostdin", "-loglevel", "error"} + arguments);
    return process;
}

// ffmpeg looping a clip at its own pace, its timestamps running on across the loops.
std::unique_ptr<QProcess> loop(const QString &clip, const QStringList &output) {
    // `-re` and `-stream_loop` stand before `-i` because they apply to the input. Copying the
    // codecs repackages the clip without encoding it again.
    return ffmpeg(QStringList{"-re", "-stream_loop", "-1", "-i", clip, "-c", "copy"} + output);
}

test::Response notFound() {
    test::Response response;
    response.status = 404;
    return response;
}

// A programme of a channel's archive: `seconds` of its looped clip from where the loop stood at
// `start` (Unix seconds), as fast as the player takes it. The archive keeps the programmes
// that started in the last days, as a provider's does; it refuses others.
test::Response archived(const QString &clip, qint64 start, qint64 seconds) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A length from 1 second to a day passes. An end before the start gives a negative length and
    // is refused here, as is a start still to come.
    if (seconds < 1 || seconds > 24 * 3600 || start >= now ||
        now - start > qint64(archiveDays) * 86400)
        return notFound();
    test::Response programme;
    programme.contentType = "video/mp2t";
    // The loop is taken to have begun at Unix time 0, so the same start lands on the same picture
    // each time: with a clip of 60 seconds, a start of 1000 would give offset 40.
    programme.stream = [clip, offset = start % channelSeconds, seconds] {
        // No `-re` here, unlike loop(), so nothing holds the output to the clip's own pace. The
        // released process belongs to whoever calls `stream`.
        return ffmpeg({"-stream_loop", "-1", "-ss", QString::number(offset), "-i", clip, "-t",
                       QString::number(seconds), "-c", "copy", "-f", "mpegts", "pipe:1"})
            .release();
    };
    return programme;
}

// The demo channel `id` names ("4" or "4.ts"), when its archive is described as `archive`.
const Channel *archiveChannel(QStringView id, Channel::Archive archive) {
    // Only the local view is shortened. Ids are compared as text, so "4.ts" finds channel 4 but
    // "04" does not.
    if (id.endsWith(u".ts")) id.chop(3);
    for (const Channel &channel : catalogue().channels)
        if (QString::number(channel.id) == id && channel.archive == archive) return &channel;
    return nullptr;
}

// Reads from disk at each call, so a playlist that ffmpeg keeps rewriting is served as it is now,
// and a segment already deleted gives 404.
test::Response file(const QString &path, const QByteArray &contentType) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return notFound();
    test::Response response;
    response.body = in.readAll();
    response.contentType = contentType;
    return response;
}

QByteArray read(const QString &path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Shared by startLive, whose ffmpeg writes here, and the /hls route, which reads here.
QString liveFolder(const QString &media, int id) {
    return media + QStringLiteral("/live/%1").arg(id);
}

} // namespace

// m_options is declared before m_server and so is filled first; the port must come from it, since
// `options` has been moved from by then.
DemoServer::DemoServer(Options options)
    : m_options(std::move(options))
    , m_server(m_options.port) {
    routeAccount();
    routeMedia();
}

// Members go in reverse order, so the HLS processes in m_live are killed by their QProcess
// destructors before the server goes.
DemoServer::~DemoServer() = default;

void DemoServer::routeAccount() {
    const Catalogue &c = catalogue();
    const QString base = m_server.base();
    test::FakeAccount account;
    account.username = m_options.username;
    account.password = m_options.password;
    const QJsonObject user{{"auth", 1},
                           {"status", "Active"},
                           {"username", m_options.username},
                           {"max_connections", "1"}};
    account.answers.insert(
        QString(),
        test::FakeAccount::json(
            QJsonDocument(QJsonObject{{"user_info", user}}).toJson(QJsonDocument::Compact)));
    account.answers.insert(QStringLiteral("get_live_categories"),
                           test::FakeAccount::json(categoriesJson(c.liveCategories)));
    account.answers.insert(QStringLiteral("get_vod_categories"),
                           test::FakeAccount::json(categoriesJson(c.movieCategories)));
    account.answers.insert(QStringLiteral("get_series_categories"),
                           test::FakeAccount::json(categoriesJson(c.seriesCategories)));
    account.answers.insert(QStringLiteral("get_live_streams"),
                           test::FakeAccount::json(channelsJson(base)));
    account.answers.insert(QStringLiteral("get_vod_streams"),
                           test::FakeAccount::json(moviesJson(base)));
    account.answers.insert(QStringLiteral("get_series"), test::FakeAccount::json(seriesJson(base)));
    // The key joins action and id: movie 7 is answered under `get_vod_info:7`. Series follow the
    // same pattern.
    for (const Movie &movie : c.movies)
        account.answers.insert(QStringLiteral("get_vod_info:%1").arg(movie.id),
                               test::FakeAccount::json(movieInfoJson(movie, base)));
    for (const Series &series : c.series)
        account.answers.insert(QStringLiteral("get_series_info:%1").arg(series.id),
                               test::FakeAccount::json(seriesInfoJson(series, base)));
    // The playlists' channel addresses start with this; routeMedia registers the channels under
    // the same path, so change both together.
    const QString streams =
        base + QStringLiteral("/live/") + m_options.username + u'/' + m_options.password;
    account.playlist.body = playlistM3u(base, streams);
    account.playlist.contentType = "audio/x-mpegurl";
    account.archive = [media = m_options.media](const test::Request &, const QString &stream,
                                                const QDateTime &start, int minutes) {
        // Finds only channels whose archive is described by the account; those described by the
        // playlist are answered under /archive below.
        const Channel *channel = archiveChannel(stream, Channel::Archive::account);
        if (!channel) return notFound();
        return archived(channelClip(media, channel->id), start.toSecsSinceEpoch(),
                        qint64(minutes) * 60);
    };
    m_server.serveAccount(account);

    // A playlist of the same channels whose archives are described by catch-up attributes.
    test::Response catchup;
    catchup.body = catchupPlaylistM3u(base, streams);
    catchup.contentType = "audio/x-mpegurl";
    m_server.route(QStringLiteral("/catchup.m3u"), catchup);
    m_server.routeUnder(
        QStringLiteral("/archive"), [media = m_options.media](const test::Request &request) {
            // Nine characters are `/archive/`, so `/archive/4.ts` leaves `4.ts`.
            const Channel *channel =
                archiveChannel(QStringView(request.path).sliced(9), Channel::Archive::playlist);
            if (!channel) return notFound();
            // Both are Unix seconds. Text that is no number reads as 0, and two zeros make a
            // length of 0, which archived() refuses.
            const qint64 start = request.form(QStringLiteral("start")).toLongLong();
            const qint64 end = request.form(QStringLiteral("end")).toLongLong();
            return archived(channelClip(media, channel->id), start, end - start);
        });

    // The guide is written at each request, around the time it is asked for.
    const auto guide = [](const test::Request &) {
        test::Response response;
        response.body = guideXml(QDateTime::currentDateTime());
        response.contentType = "application/xml";
        return response;
    };
    // Asks for the account's name and password; /guide.xml below gives the same guide without
    // them.
    m_server.route(QStringLiteral("/xmltv.php"),
                   [guide, options = m_options](const test::Request &r) {
                       if (r.form(QStringLiteral("username")) == options.username &&
                           r.form(QStringLiteral("password")) == options.password)
                           return guide(r);
                       test::Response refused;
                       refused.status = 401;
                       return refused;
                   });
    m_server.route(QStringLiteral("/guide.xml"), guide);
}

void DemoServer::routeMedia() {
    const Catalogue &c = catalogue();
    const QString media = m_options.media;
    const QString account = u'/' + m_options.username + u'/' + m_options.password + u'/';
    const QString base = m_server.base();

    m_server.routeUnder(QStringLiteral("/art"), [media](const test::Request &request) {
        // What reaches artwork() is lower-case letters, a hyphen and digits: `/art/movie-3.png`
        // gives `movie-3`.
        static const QRegularExpression name(QStringLiteral("^/art/([a-z]+-[0-9]+)\\.png$"));
        const QRegularExpressionMatch match = name.match(request.path);
        if (!match.hasMatch()) return notFound();
        return file(artwork(media, match.captured(1)), "image/png");
    });

    for (const Channel &channel : c.channels) {
        const QString path = QStringLiteral("/live") + account + QString::number(channel.id);
        if (channel.hls) {
            // As providers do, the channel's address sends the player on to its playlist.
            test::Response moved;
            moved.status = 302;
            moved.headers.append(
                {"Location",
                 (base + QStringLiteral("/hls/%1/live.m3u8").arg(channel.id)).toUtf8()});
            // Both endings redirect here, whereas a plain channel answers only to `.ts`.
            m_server.route(path + QStringLiteral(".ts"), moved);
            m_server.route(path + QStringLiteral(".m3u8"), moved);
            continue;
        }
        test::Response live;
        live.contentType = "video/mp2t";
        // Each call starts its own ffmpeg, so a viewer begins at the start of the clip.
        live.stream = [clip = channelClip(media, channel.id)] {
            return loop(clip, {"-f", "mpegts", "pipe:1"}).release();
        };
        m_server.route(path + QStringLiteral(".ts"), live);
    }
    m_server.routeUnder(QStringLiteral("/hls"), [media](const test::Request &request) {
        // Matches the names startLive gives ffmpeg, `live.m3u8` and `%d.ts`; a change there needs
        // one here.
        static const QRegularExpression part(
            QStringLiteral("^/hls/([0-9]+)/(live\\.m3u8|[0-9]+\\.ts)$"));
        const QRegularExpressionMatch match = part.match(request.path);
        if (!match.hasMatch()) return notFound();
        const QString name = match.captured(2);
        return file(liveFolder(media, match.captured(1).toInt()) + u'/' + name,
                    name.endsWith(u".ts") ? "video/mp2t" : "application/vnd.apple.mpegurl");
    });

    // Whole clips are read now, so a file replaced later is not noticed.
    for (const Movie &movie : c.movies)
        m_server.serveMedia(QStringLiteral("/movie") + account +
                                QStringLiteral("%1.mkv").arg(movie.id),
                            read(movieClip(media, movie.id)), "video/x-matroska");
    for (const Series &series : c.series) {
        for (const Episode &episode : series.episodes)
            m_server.serveMedia(QStringLiteral("/series") + account +
                                    QStringLiteral("%1.mkv").arg(episode.id),
                                read(episodeClip(media, episode.id)), "video/x-matroska");
    }
}

// Stops at the first failure and leaves the channels started before it running. Call it once: a
// second call would add processes writing to the same folders.
QString DemoServer::startLive() {
    for (const Channel &channel : catalogue().channels) {
        if (!channel.hls) continue;
        const QString folder = liveFolder(m_options.media, channel.id);
        // Clears what an earlier run left, or players could be given its old playlist and segments
        // until ffmpeg writes new ones.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder)) return QStringLiteral("cannot create ") + folder;
        // The playlist lists up to five segments of about two seconds, roughly ten in all. Copied
        // video can be cut only at key frames, so segments run longer where those are further
        // apart.
        m_live.push_back(loop(channelClip(m_options.media, channel.id),
                              {"-f", "hls", "-hls_time", "2", "-hls_list_size", "5", "-hls_flags",
                               "delete_segments", "-hls_segment_filename", folder + "/%d.ts",
                               folder + "/live.m3u8"}));
        // Catches an ffmpeg that cannot be launched, not one that stops later over its clip.
        if (!m_live.back()->waitForStarted()) return QStringLiteral("ffmpeg could not start");
    }
    return {};
}

} // namespace jel::demo
