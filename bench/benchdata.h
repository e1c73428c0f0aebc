#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace jel::bench {

// A deterministic playlist of `entries` entries shaped like real provider playlists: about 70 %
// live channels, 20 % movies and 10 % series with tvg attributes, some player options, group
// lines, single quotes and commas in titles, and about 1 % duplicated and non-http lines.
[[nodiscard]] QByteArray generatePlaylist(int entries);

// The playlist with the addresses a player fetches by itself (the guide and the artwork)
// moved to `base`, a loopback server, so that loading and drawing it sends nothing further.
[[nodiscard]] QByteArray onLoopback(QByteArray playlist, const QString &base);

// A deterministic XMLTV guide of about `bytes` bytes: 1 000 channels, programmes with
// entities, CDATA descriptions and titles in two languages.
[[nodiscard]] QByteArray generateGuide(qsizetype bytes);

// `days` days from `from` (UTC seconds) of a deterministic XMLTV guide for the channels `ids`:
// programmes of 30 to 90 minutes back to back, about 25 a day, with titles, some descriptions,
// categories and episode numbers.
[[nodiscard]] QByteArray generateGuideDays(const QList<QByteArray> &ids, qint64 from, int days);

// The guide ids (tvg-id) of the first `count` live channels of a playlist of generatePlaylist.
[[nodiscard]] QList<QByteArray> liveGuideIds(const QByteArray &playlist, int count);

// A memory figure of this process from /proc/self/status, in KiB: "VmRSS" (resident now) or
// "VmHWM" (the peak). 0 when it cannot be read.
[[nodiscard]] long processMemoryKb(const char *field);

// The player API answers of a deterministic provider account, by action ("" for the account
// check), written as PHP writes JSON ("\/" and "\uXXXX" escapes): `live` channels, `movies`
// and `series` with realistic members, in 300, 120 and 60 categories.
[[nodiscard]] QHash<QString, QByteArray> generateAccount(int live, int movies, int series);

// The environment of a player profile of its own named `profile` (so the user's playlists are
// never touched) in which the M3U playlist at `url` is saved as `name`, through the
// jel-inspect of the build folder `build`; it logs its start-up. The event loop runs while the
// playlist is saved, so a loopback server on this thread can answer. Nothing, with the reason
// on standard error, when it could not be saved.
[[nodiscard]] std::optional<QProcessEnvironment> profileWithPlaylist(const QString &build,
                                                                     const QString &profile,
                                                                     const QString &name,
                                                                     const QString &url);

} // namespace jel::bench
