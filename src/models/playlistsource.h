#pragma once

#include "kinds.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace jel {

// One saved playlist: an M3U address, or a provider account read through its player API.
struct PlaylistSource {
    QString name;
    SourceKind kind = SourceKind::m3u;
    QString url;      // M3U: the playlist address; xtream: the server's base address
    QString username; // xtream only
    QString password; // xtream only
    QString epgUrl;   // replaces the guide the playlist names; "" = use that one

    // The stored form: a JSON object with the six members in this order.
    [[nodiscard]] QByteArray toJson() const;
    // Throws FormatError when the object breaks the stored form.
    [[nodiscard]] static PlaylistSource fromJson(const QJsonValue &value);

    friend bool operator==(const PlaylistSource &, const PlaylistSource &) = default;
};

// The saved playlists as one JSON array, and back. Reading throws FormatError.
[[nodiscard]] QByteArray playlistSourcesToJson(const QList<PlaylistSource> &sources);
[[nodiscard]] QList<PlaylistSource> playlistSourcesFromJson(const QByteArray &json);
// The same, appended to `sources` one by one: those before an unreadable entry stay appended.
void appendPlaylistSources(const QByteArray &json, QList<PlaylistSource> &sources);
// Appends every entry that can be read, skipping the others; false when some could not be
// read, or the text is no JSON array.
bool readablePlaylistSources(const QByteArray &json, QList<PlaylistSource> &sources);

} // namespace jel
