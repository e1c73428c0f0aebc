#pragma once

#include <QString>

namespace jel::storekeys {

// The keys the state keeps in the secret store and in the preference store.
inline const QString sources = QStringLiteral("sources");
// A copy of stored playlists that could not be read whole, kept before the list is rewritten.
inline const QString unreadableSources = QStringLiteral("sources.unreadable");
inline const QString activeIndex = QStringLiteral("activeIndex");
inline const QString tvMode = QStringLiteral("tvMode");
inline const QString favorites = QStringLiteral("favorites");
inline const QString progress = QStringLiteral("progress");
// The language of the audio and of the subtitle track the viewer picked last ("off" for no
// subtitles).
inline const QString audioLanguage = QStringLiteral("audioLanguage");
inline const QString subtitleLanguage = QStringLiteral("subtitleLanguage");
// The profile's secret that keys the ids of M3U entries (64 hex digits), in the secret store.
inline const QString idKey = QStringLiteral("idKey");
// Favourite and position ids stored before the entry ids were keyed, until a catalogue has
// shown what they became; ids alone, so they reveal nothing the stored lists do not.
inline const QString legacyIds = QStringLiteral("legacyIds");

} // namespace jel::storekeys
