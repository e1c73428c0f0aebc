#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace jel::demo {

// What the demo account offers: live channels, movies and a series, each with the look of its
// generated media.
struct Channel {
    int id = 0;
    QString name;
    int category = 0;
    bool hls = false;       // served as a live HLS playlist; the others as an MPEG-TS stream
    QString from, to;       // the colours of its picture
    QStringList programmes; // the titles its guide cycles through
    // Where its archive of `archiveDays` days is described: by the account (tv_archive), or by
    // catch-up attributes in the catch-up playlist.
    enum class Archive { none, account, playlist } archive = Archive::none;
};

// The days back the archives of the demo's channels reach.
constexpr int archiveDays = 3;

// A movie, or a series' own details.
struct Title {
    int id = 0;
    QString name;
    int category = 0;
    int year = 0;
    double rating = 0;
    QString genre, director, cast, plot;
    QString from, to;
};

using Movie = Title;

struct Episode {
    int id = 0;
    int season = 0;
    int number = 0;
    QString title;
};

struct Series : Title {
    QList<Episode> episodes;
};

struct Category {
    int id = 0;
    QString name;
};

struct Catalogue {
    QList<Category> liveCategories, movieCategories, seriesCategories;
    QList<Channel> channels;
    QList<Movie> movies;
    QList<Series> series;
};

[[nodiscard]] const Catalogue &catalogue();

// Seconds of each generated clip; a live channel loops its clip.
constexpr int channelSeconds = 12;
constexpr int movieSeconds = 60;
constexpr int episodeSeconds = 30;

// The player API's answers, with the addresses of artwork under `base`.
[[nodiscard]] QByteArray categoriesJson(const QList<Category> &categories);
[[nodiscard]] QByteArray channelsJson(const QString &base);
[[nodiscard]] QByteArray moviesJson(const QString &base);
[[nodiscard]] QByteArray seriesJson(const QString &base);
[[nodiscard]] QByteArray movieInfoJson(const Movie &movie, const QString &base);
[[nodiscard]] QByteArray seriesInfoJson(const Series &series, const QString &base);
// An XMLTV guide of every channel, from a day before `now` to two days after it.
[[nodiscard]] QByteArray guideXml(const QDateTime &now);
// The channels and movies as an M3U playlist, their streams at `streams` (".../demo/demo").
[[nodiscard]] QByteArray playlistM3u(const QString &base, const QString &streams);
// The channels alone as an M3U playlist with the guide, those with a playlist archive
// described by catch-up attributes whose programmes are at `base`/archive/ID.ts.
[[nodiscard]] QByteArray catchupPlaylistM3u(const QString &base, const QString &streams);

} // namespace jel::demo
