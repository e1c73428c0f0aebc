/*
 * Builds HLS playlists as text and registers them with the fake provider, next to the segments
 * they name. The whole programme is fixed at construction, while the live playlist is written anew
 * for each request from a state shared with the channel object, which is how a freeze reaches the
 * answers.
 */
#include "hlschannel.h"

namespace jel::test {

namespace {

constexpr int window = 3;

// Entries are relative, so they resolve to the segments beside the playlist. For first 2 and count
// 3 it lists 2.ts to 4.ts under media sequence 2. Without the end tag a player takes the playlist
// as live and keeps reloading it.
QByteArray playlist(int first, int count, bool whole) {
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
    text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + '\n';
    if (whole) text += "#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (int i = first; i < first + count; ++i)
        text += "#EXTINF:1.000,\n" + QByteArray::number(i) + ".ts\n";
    if (whole) text += "#EXT-X-ENDLIST\n";
    return text;
}

Response mpegUrl(QByteArray body) {
    Response response;
    response.body = std::move(body);
    response.contentType = "application/vnd.apple.mpegurl";
    return response;
}

} // namespace

HlsChannel::HlsChannel(FakeProvider &server, const QString &path, QList<QByteArray> segments)
    : m_base(server.base() + path) {
    m_live->count = int(segments.size());
    for (int i = 0; i < segments.size(); ++i) {
        Response segment;
        segment.body = segments.at(i);
        segment.contentType = "video/mp2t";
        server.route(path + QStringLiteral("/%1.ts").arg(i), segment);
    }
    server.route(path + QStringLiteral("/programme.m3u8"),
                 mpegUrl(playlist(0, int(segments.size()), true)));
    // The handler holds the state itself, not the channel, so it stays valid if the channel goes
    // first.
    server.route(path + QStringLiteral("/live.m3u8"), [live = m_live](const Request &) {
        if (!live->clock.isValid()) live->clock.start();
        return mpegUrl(playlist(live->start(), window, false));
    });
}

int HlsChannel::Live::start() const {
    if (frozen) return frozenAt;
    const qint64 moved = clock.isValid() ? clock.elapsed() / 1000 : 0;
    // The window stops at the last full one: with 10 segments the start is 4 after 4.2 seconds and
    // stays 7 from the seventh second on.
    return int(std::min<qint64>(moved, count - window));
}

void HlsChannel::freeze(bool frozen) {
    // Read before the flag is set, since a frozen state answers with the old frozenAt. The clock
    // runs on meanwhile.
    if (frozen) m_live->frozenAt = liveStart();
    m_live->frozen = frozen;
}

} // namespace jel::test
