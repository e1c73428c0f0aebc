/*
 * Holds a fixed set of channels, movies and one series, and renders it as a provider's JSON
 * answers, an XMLTV guide and M3U playlists. The data is built once and read through catalogue();
 * the writers keep no state of their own, so they can be called in any order. Ids tie the outputs
 * together: channel 1 is stream_id 1 in the JSON, ch1.demo in the guide and the playlists, and
 * channel-1 in the artwork names. A change to how an id is written has to be made in all of these
 * at once.
 */
#include "democatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace jel::demo {

namespace {

Catalogue make() {
    Catalogue c;
    // The ids run from 1 without a gap and in list order, because the playlist writers find a
    // channel's group at index category - 1. Reordering this list or skipping an id would give
    // channels the wrong group or read past the end.
    c.liveCategories = {{1, QStringLiteral("News")},
                        {2, QStringLiteral("Sport")},
                        {3, QStringLiteral("Kids")},
                        {4, QStringLiteral("Music")},
                        {5, QStringLiteral("Documentary")}};
    // Channels share these title lists. None may be empty, since guideXml takes a remainder by the
    // list's size.
    const QStringList news{"Morning Briefing",   "World Report",      "Markets at Noon",
                           "The Afternoon Desk", "Evening Headlines", "Late Edition"};
    const QStringList sport{"Match Day Live", "Highlights", "The Training Ground", "Classic Finals",
                            "Sport Tonight"};
    const QStringList kids{"Puzzle Island", "The Paper Boats", "Sing Along", "Tiny Inventors"};
    const QStringList music{"Top 20 Countdown", "Studio Sessions", "Night Grooves",
                            "Live at the Hall"};
    const QStringList documentary{"Wild Rivers", "The Deep Ocean", "Ancient Roads",
                                  "Cities from Above", "Life in the Ice"};
    // Channels 1 and 4 have an archive described by the account and channel 11 one described by
    // the playlist; the others keep the default of none.
    c.channels = {
        {1, "Harbour News 24", 1, false, "0x0f172a", "0x2563eb", news, Channel::Archive::account},
        {2, "World Report", 1, true, "0x1e1b4b", "0x7c3aed", news},
        {3, "Business Today", 1, false, "0x052e16", "0x16a34a", news},
        {4, "Arena Sport", 2, false, "0x450a0a", "0xdc2626", sport, Channel::Archive::account},
        {5, "Arena Sport 2", 2, true, "0x431407", "0xea580c", sport},
        {6, "Motor Live", 2, false, "0x18181b", "0xeab308", sport},
        {7, "Cartoon Cove", 3, false, "0x083344", "0x06b6d4", kids},
        {8, "Little Explorers", 3, true, "0x365314", "0x84cc16", kids},
        {9, "Pulse Music", 4, false, "0x500724", "0xdb2777", music},
        {10, "Jazz Lounge", 4, true, "0x1c1917", "0xa16207", music},
        {11, "Planet Wild", 5, false, "0x022c22", "0x059669", documentary,
         Channel::Archive::playlist},
        {12, "History Hour", 5, false, "0x292524", "0x78716c", documentary},
    };
    c.movieCategories = {{10, QStringLiteral("Drama")}, {11, QStringLiteral("Adventure")}};
    c.movies = {
        {101, "The Quiet Harbour", 10, 2023, 7.8, "Drama", "Maren Holt",
         "Ida Lund, Tomas Berg, Elin Sand",
         "A lighthouse town waits out the longest winter in memory, and an old ferry captain "
         "finds a reason to sail again.",
         "0x0c4a6e", "0x38bdf8"},
        {102, "Northern Lights", 10, 2021, 7.1, "Drama, Romance", "Jonas Ek",
         "Sara Vik, Anders Moe", "Two strangers share a night train to the Arctic circle.",
         "0x312e81", "0x22c55e"},
        {103, "Summit", 11, 2024, 8.2, "Adventure", "Lea Brandt", "Noah Stein, Mia Kraus",
         "A climbing team races a storm to the top of an unclimbed peak.", "0x1e293b", "0xf8fafc"},
        {104, "Across the Dunes", 11, 2022, 6.9, "Adventure, Family", "Omar Haddad",
         "Yara Nasser, Karim Aziz",
         "A girl and her grandfather cross the desert to bring a lost camel home.", "0x7c2d12",
         "0xfbbf24"},
    };
    c.seriesCategories = {{20, QStringLiteral("Drama Series")}};
    // The inner braces fill the Title part of the series; the empty ones are its episodes,
    // appended below.
    Series keepers{{201, "The Lighthouse Keepers", 20, 2022, 8.0, "Drama, Mystery", "Maren Holt",
                    "Ida Lund, Petter Dahl",
                    "On a storm-beaten island, three keepers guard a light and a secret.",
                    "0x164e63", "0xfacc15"},
                   {}};
    const QStringList titles{"The New Keeper", "Fog",       "The Log Book",
                             "Return",         "The Wreck", "First Light"};
    // Three episodes to a season: i = 4 gives id 2005, season 4 / 3 + 1 = 2, number 4 % 3 + 1 = 2,
    // "The Wreck".
    for (int i = 0; i < titles.size(); ++i)
        keepers.episodes.append({2001 + i, i / 3 + 1, i % 3 + 1, titles.at(i)});
    c.series = {keepers};
    return c;
}

// The name has to match the one passed to artwork() when the picture is made, such as movie-101 or
// series-201.
QString art(const QString &base, const QString &name) {
    return base + QStringLiteral("/art/") + name + QStringLiteral(".png");
}

QByteArray compact(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The guide's time, in UTC as XMLTV writes it.
QByteArray xmltvTime(qint64 seconds) {
    // The time is converted in UTC, which is what makes the fixed +0000 correct on a machine in
    // any time zone. Second 0 gives "19700101000000 +0000".
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
               .toString(QStringLiteral("yyyyMMddHHmmss"))
               .toLatin1() +
           " +0000";
}

// Replaces <, >, & and double quotes, so a title holding one of them cannot break the guide's XML.
QByteArray escaped(const QString &text) {
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

const Catalogue &catalogue() {
    // Built at the first call and kept until the program ends, so references into it stay valid.
    // C++ makes this initialisation happen once even when several threads call at the same time.
    static const Catalogue instance = make();
    return instance;
}

// The id is written as a string, and the lists of channels, movies and series write category_id as
// a string too, so the two compare equal.
QByteArray categoriesJson(const QList<Category> &categories) {
    QJsonArray array;
    for (const Category &category : categories)
        array.append(QJsonObject{{"category_id", QString::number(category.id)},
                                 {"category_name", category.name},
                                 {"parent_id", 0}});
    return compact(array);
}

// Only an account archive is announced here: channels 1 and 4 get tv_archive 1 and a duration of 3
// days. Channel 11 gets 0 for both, as its archive is described by catchupPlaylistM3u instead.
QByteArray channelsJson(const QString &base) {
    QJsonArray array;
    for (const Channel &channel : catalogue().channels)
        array.append(
            QJsonObject{{"num", channel.id},
                        {"name", channel.name},
                        {"stream_type", "live"},
                        {"stream_id", channel.id},
                        {"stream_icon", art(base, QStringLiteral("channel-%1").arg(channel.id))},
                        {"epg_channel_id", QStringLiteral("ch%1.demo").arg(channel.id)},
                        {"added", "1765843200"},
                        {"category_id", QString::number(channel.category)},
                        {"tv_archive", channel.archive == Channel::Archive::account ? 1 : 0},
                        {"tv_archive_duration",
                         channel.archive == Channel::Archive::account ? archiveDays : 0}});
    return compact(array);
}

// The time added grows with the id, so the movies have a definite order by date: 101 gets
// 1765843301 and 104, the newest, 1765843304.
QByteArray moviesJson(const QString &base) {
    QJsonArray array;
    for (const Movie &movie : catalogue().movies)
        array.append(
            QJsonObject{{"num", movie.id},
                        {"name", movie.name},
                        {"stream_type", "movie"},
                        {"stream_id", movie.id},
                        {"stream_icon", art(base, QStringLiteral("movie-%1").arg(movie.id))},
                        {"rating", QString::number(movie.rating)},
                        {"added", QString::number(1765843200 + movie.id)},
                        {"year", QString::number(movie.year)},
                        {"category_id", QString::number(movie.category)},
                        {"container_extension", "mkv"}});
    return compact(array);
}

// Lists the series without their episodes, which seriesInfoJson gives for one series at a time.
QByteArray seriesJson(const QString &base) {
    QJsonArray array;
    for (const Series &series : catalogue().series)
        array.append(QJsonObject{{"num", series.id},
                                 {"name", series.name},
                                 {"series_id", series.id},
                                 {"cover", art(base, QStringLiteral("series-%1").arg(series.id))},
                                 {"plot", series.plot},
                                 {"cast", series.cast},
                                 {"director", series.director},
                                 {"genre", series.genre},
                                 {"releaseDate", QStringLiteral("%1-09-01").arg(series.year)},
                                 {"rating", QString::number(series.rating)},
                                 {"last_modified", "1765843200"},
                                 {"category_id", QString::number(series.category)}});
    return compact(array);
}

// The duration comes from the same constant that sets the length of the generated clip, so the two
// agree. The picture is the one moviesJson names.
QByteArray movieInfoJson(const Movie &movie, const QString &base) {
    const QJsonObject info{{"name", movie.name},
                           {"plot", movie.plot},
                           {"genre", movie.genre},
                           {"director", movie.director},
                           {"cast", movie.cast},
                           {"duration_secs", movieSeconds},
                           {"releasedate", QStringLiteral("%1-03-14").arg(movie.year)},
                           {"rating", QString::number(movie.rating)},
                           {"movie_image", art(base, QStringLiteral("movie-%1").arg(movie.id))}};
    const QJsonObject data{
        {"stream_id", movie.id}, {"name", movie.name}, {"container_extension", "mkv"}};
    return QJsonDocument(QJsonObject{{"info", info}, {"movie_data", data}})
        .toJson(QJsonDocument::Compact);
}

// Groups the episodes into an object whose keys are season numbers as text: "1" holds episodes
// 2001 to 2003 and "2" holds 2004 to 2006.
QByteArray seriesInfoJson(const Series &series, const QString &base) {
    QJsonObject seasons;
    for (const Episode &episode : series.episodes) {
        const QString key = QString::number(episode.season);
        // A season not seen before gives an empty array. The array is a copy, so it has to be put
        // back after the append or the episode would be lost.
        QJsonArray list = seasons.value(key).toArray();
        list.append(QJsonObject{{"id", QString::number(episode.id)},
                                {"episode_num", episode.number},
                                {"title", episode.title},
                                {"container_extension", "mkv"},
                                {"season", episode.season},
                                {"info", QJsonObject{{"duration_secs", episodeSeconds}}}});
        seasons.insert(key, list);
    }
    const QJsonObject info{{"name", series.name},
                           {"cover", art(base, QStringLiteral("series-%1").arg(series.id))},
                           {"plot", series.plot},
                           {"genre", series.genre},
                           {"cast", series.cast},
                           {"director", series.director},
                           {"rating", QString::number(series.rating)}};
    return QJsonDocument(QJsonObject{{"info", info}, {"episodes", seasons}})
        .toJson(QJsonDocument::Compact);
}

QByteArray guideXml(const QDateTime &now) {
    // Programmes of half an hour or an hour, the same each day, so now/next always fit.
    const qint64 day = 24 * 3600;
    // Whole-number division drops the time of day, giving midnight UTC, and one more day is taken
    // off. For now = 1765900000 midnight is 1765843200, so the guide starts at 1765756800.
    const qint64 from = now.toSecsSinceEpoch() / day * day - day;
    // Four days from yesterday's midnight reach the end of the day after tomorrow, so at least two
    // full days lie ahead at whatever hour the guide is made.
    const qint64 to = from + 4 * day;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"JEL "
                     "Player demo\">\n";
    // XMLTV puts the channel elements before the programmes, hence two passes over the same list.
    for (const Channel &channel : catalogue().channels)
        xml += "  <channel id=\"ch" + QByteArray::number(channel.id) + ".demo\"><display-name>" +
               escaped(channel.name) + "</display-name></channel>\n";
    for (const Channel &channel : catalogue().channels) {
        qint64 start = from;
        // Counting from the channel's id shifts both titles and lengths, so channels sharing a
        // title list do not show the same thing. Channel 1 begins with "World Report", channel 2
        // with "Markets at Noon".
        for (int i = channel.id; start < to; ++i) {
            // One programme in three lasts an hour. Any three in a row take 60 + 30 + 30 minutes,
            // so 36 of them fill a day exactly, a programme starts at each midnight, and the last
            // one stops at `to`.
            const qint64 length = (i % 3 == 0 ? 60 : 30) * 60;
            const QString &title = channel.programmes.at(i % channel.programmes.size());
            xml += "  <programme start=\"" + xmltvTime(start) + "\" stop=\"" +
                   xmltvTime(start + length) + "\" channel=\"ch" + QByteArray::number(channel.id) +
                   ".demo\"><title>" + escaped(title) + "</title><desc>" +
                   escaped(title + QStringLiteral(" on ") + channel.name) +
                   ".</desc></programme>\n";
            // The next start is this stop, so a channel's guide has neither gaps nor overlaps.
            start += length;
        }
    }
    return xml + "</tv>\n";
}

// Each entry is an #EXTINF line with its attributes and the name after the comma, then the
// stream's address on a line of its own. The header points to the guide, whose channel ids the
// tvg-id values repeat.
QByteArray catchupPlaylistM3u(const QString &base, const QString &streams) {
    QByteArray m3u = "#EXTM3U url-tvg=\"" + base.toUtf8() + "/guide.xml\"\n";
    const Catalogue &c = catalogue();
    for (const Channel &channel : c.channels) {
        const QByteArray id = QByteArray::number(channel.id);
        m3u += "#EXTINF:-1 tvg-id=\"ch" + id + ".demo\" tvg-chno=\"" + id + "\" tvg-logo=\"" +
               art(base, QStringLiteral("channel-%1").arg(channel.id)).toUtf8() + '"';
        // Adds the attributes in the middle of the #EXTINF line, before the group. {utc} and
        // {utcend} go out as they stand, for the player to replace with a programme's start and
        // end.
        if (channel.archive == Channel::Archive::playlist)
            m3u += " catchup=\"default\" catchup-days=\"" + QByteArray::number(archiveDays) +
                   "\" catchup-source=\"" + base.toUtf8() + "/archive/" + id +
                   ".ts?start={utc}&end={utcend}\"";
        // Category ids start at 1 and list positions at 0: channel 4 has category 2 and so takes
        // index 1, "Sport".
        m3u += " group-title=\"" + c.liveCategories.at(channel.category - 1).name.toUtf8() + "\"," +
               channel.name.toUtf8() + '\n' + streams.toUtf8() + "/" + id + ".ts\n";
    }
    return m3u;
}

// The same entries as catchupPlaylistM3u, but without the channel number and the catch-up
// attributes. The group is looked up by the same index, category - 1.
QByteArray playlistM3u(const QString &base, const QString &streams) {
    QByteArray m3u = "#EXTM3U url-tvg=\"" + base.toUtf8() + "/guide.xml\"\n";
    const Catalogue &c = catalogue();
    for (const Channel &channel : c.channels)
        m3u += "#EXTINF:-1 tvg-id=\"ch" + QByteArray::number(channel.id) + ".demo\" tvg-logo=\"" +
               art(base, QStringLiteral("channel-%1").arg(channel.id)).toUtf8() +
               "\" group-title=\"" + c.liveCategories.at(channel.category - 1).name.toUtf8() +
               "\"," + channel.name.toUtf8() + '\n' + streams.toUtf8() + "/" +
               QByteArray::number(channel.id) + ".ts\n";
    return m3u;
}

} // namespace jel::demo
