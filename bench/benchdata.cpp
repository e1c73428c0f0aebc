/*
 * Makes repeatable input for the benchmarks: M3U playlists, XMLTV guides and the JSON answers of a
 * provider account, all as text in memory. Each generator starts its own number sequence from a
 * seed and appends to one growing byte array, so the same arguments give the same text again in
 * the same build. One more or one fewer draw shifts everything after it in that text. The playlist
 * layout is also a contract: other functions here find guide ids and host names in it by plain
 * text search. The remaining helpers read this process's memory use and save a playlist through a
 * child process.
 */
#include "benchdata.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace jel::bench {

namespace {

// splitmix64: the same numbers on every machine.
class Random {
public:
    // A seed of 0 works too, because next() moves the state on before it mixes it.
    explicit Random(quint64 seed)
        : m_state(seed) {}
    quint64 next() {
        // The step is odd, so the state passes through all 2^64 values before it repeats. The
        // lines below mix only the copy in z, never the state itself.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above zero. The remainder favours small results slightly, which does not matter
    // for the small ranges used here.
    int below(int n) { return int(next() % quint64(n)); }
    // One number is drawn whatever the result. 0 never holds and 100 always does, since below(100)
    // gives 0 to 99.
    bool percent(int p) { return below(100) < p; }

private:
    quint64 m_state;
};

// The callers repeat the sizes of these four tables as plain numbers (10, 8, 6 and 14), so a table
// that changes length needs its below() calls and the `% 10` in categories() changed with it.
// Reordering a table changes the generated text.
const char *const countries[] = {"UK", "US", "DE", "FR", "IT", "ES", "NL", "PT", "PL", "TR"};
const char *const liveGroups[] = {"Entertainment", "News",        "Sports", "Kids",
                                  "Music",         "Documentary", "Local",  "Religious"};
const char *const genres[] = {"Action", "Comedy", "Drama", "Horror", "Family", "Sci-Fi"};
const char *const words[] = {"Night",  "River", "Last",   "Golden", "Empire", "Storm",   "Home",
                             "Secret", "Road",  "Winter", "Garden", "Signal", "Harbour", "Echo"};

} // namespace

QByteArray generatePlaylist(int entries) {
    Random random(20261215);
    QByteArray out;
    // Room for a typical entry of about 225 bytes, so that the array seldom has to grow and copy
    // itself.
    out.reserve(qsizetype(entries) * 225);
    out += "#EXTM3U x-tvg-url=\"http://guide.example.net/epg.xml.gz\"\n";
    QByteArray previousUrl;
    char line[512];
    for (int i = 0; i < entries; ++i) {
        const int roll = random.below(100);
        // Rolls 0 to 69 are live, 70 to 89 movies and 90 to 99 series. The word is also a part of
        // the addresses, and the code below tells the kinds apart by its first letter, so the
        // three must begin differently.
        const char *kind = roll < 70 ? "live" : (roll < 90 ? "movie" : "series");
        const char *country = countries[random.below(10)];
        // One quote character serves the whole line. No title or group contains either quote, so
        // the attributes always close where they should.
        const char q = random.percent(5) ? '\'' : '"';
        QByteArray group;
        QByteArray title;
        if (kind[0] == 'l') {
            group = QByteArray(country) + " | " + liveGroups[random.below(8)];
            // The entry number keeps live titles distinct, as in "UK: River TV 7 HD".
            title = QByteArray(country) + ": " + words[random.below(14)] + " TV " +
                    QByteArray::number(i) + (random.percent(30) ? " HD" : "");
        } else {
            group =
                QByteArray(kind[0] == 'm' ? "Movies | " : "Series | ") + genres[random.below(6)];
            title = QByteArray("The ") + words[random.below(14)] + " " + words[random.below(14)];
            // This puts a comma inside the quoted tvg-name and in the title itself, so a reader
            // cannot split the line at its first or last comma.
            if (random.percent(10)) title += ", Part " + QByteArray::number(random.below(5) + 1);
            // Seasons are 1 to 9 after a fixed 0, and episodes 10 to 29, so both always have two
            // digits, as in S03E17.
            if (kind[0] == 's')
                title += " S0" + QByteArray::number(random.below(9) + 1) + "E" +
                         QByteArray::number(random.below(20) + 10);
            title += " (" + QByteArray::number(1970 + random.below(55)) + ")";
        }
        // Entry 7 from the UK gets the guide id ch7.UK. The logo path holds the kind, as in
        // /live/7.png, and liveGuideIds depends on that to recognise channels.
        std::snprintf(
            line, sizeof line,
            "#EXTINF:-1 tvg-id=%cch%d.%s%c tvg-name=%c%s%c tvg-logo=%chttp://img.example.net/"
            "%s/%d.png%c group-title=%c%s%c,%s\n",
            q, i, country, q, q, title.constData(), q, q, kind, i, q, q, group.constData(), q,
            title.constData());
        out += line;
        if (random.percent(2))
            out += "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (SmartTV; Linux) Player/2.1\n";
        // Repeats the group already given in group-title.
        if (random.percent(1)) out += "#EXTGRP:" + group + "\n";
        QByteArray url;
        // The draw comes before the test for an earlier address, so it is made for the first entry
        // as well. The rtmp draw below is made only when this branch is not taken.
        if (random.percent(1) && !previousUrl.isEmpty()) {
            // This is the last http address written, which may belong to an entry of another kind.
            url = previousUrl; // a duplicate
        } else if (random.percent(1)) {
            url = "rtmp://stream.example.net/live/" + QByteArray::number(i);
        } else {
            const char *extension = kind[0] == 'l' ? "ts" : (kind[0] == 'm' ? "mkv" : "mp4");
            url = QByteArray("http://tv.example.com:8080/") + kind + "/user8842/pw5521/" +
                  QByteArray::number(100000 + i) + "." + extension;
            // Only fresh http addresses are remembered, so an rtmp address is never the one
            // duplicated.
            previousUrl = url;
        }
        out += url + "\n";
    }
    return out;
}

// The channel list is written whole even when `bytes` is smaller than it; the guide then has no
// programmes.
QByteArray generateGuide(qsizetype bytes) {
    Random random(64);
    const int channels = 1000;
    QByteArray out;
    out.reserve(bytes + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"bench\">\n";
    for (int c = 0; c < channels; ++c)
        out += "  <channel id=\"ch" + QByteArray::number(c) +
               ".tv\"><display-name lang=\"en\">"
               "Channel " +
               QByteArray::number(c) +
               "</display-name><icon src=\"http://img."
               "example.net/" +
               QByteArray::number(c) + ".png\"/></channel>\n";
    char stamp[2][32];
    // Slots are the outer loop, so every channel gets its first programme before one gets its
    // second, and a cut-off leaves only the last slot incomplete. A programme takes less than the
    // 600 bytes held back, so the last one and the closing tag still fit in `bytes`.
    for (int slot = 0; out.size() < bytes - 600; ++slot) {
        for (int c = 0; c < channels && out.size() < bytes - 600; ++c) {
            // Half-hour slots from 1 January 2026, in two time zones.
            const long long start = 1767225600LL + slot * 1800LL;
            for (int k = 0; k < 2; ++k) {
                // k is 0 for the start and 1 for the stop, half an hour later. The extra 3600
                // seconds match the +0100 written behind the time: slot 0 starts at 00:00 UTC and
                // reads 20260101010000 +0100.
                const time_t t = time_t(start + k * 1800 + 3600);
                tm utc{};
                // Broken down as UTC, so the time zone of the machine has no influence.
                gmtime_r(&t, &utc);
                std::strftime(stamp[k], sizeof stamp[k], "%Y%m%d%H%M%S +0100", &utc);
            }
            const QByteArray word = words[random.below(14)];
            out += "  <programme start=\"" + QByteArray(stamp[0]) + "\" stop=\"" +
                   QByteArray(stamp[1]) + "\" channel=\"ch" + QByteArray::number(c) + ".tv\">\n";
            out += "    <title lang=\"en\">" + word + " News &amp; Weather</title>\n";
            if (random.percent(40))
                out += "    <title lang=\"de\">Nachrichten &amp; Wetter " + word + "</title>\n";
            out +=
                "    <sub-title lang=\"en\">Episode " + QByteArray::number(slot) + "</sub-title>\n";
            // Both forms stand for the same description once parsed: the first has its markup
            // characters raw inside CDATA, the second has them as named and numeric entities.
            if (random.percent(50))
                out += "    <desc lang=\"en\"><![CDATA[The " + word +
                       " team looks at the day's "
                       "stories <live> & reports from around the world, with guests.]]></desc>\n";
            else
                out += "    <desc lang=\"en\">The " + word +
                       " team looks at the day&apos;s stories "
                       "&lt;live&gt; &#38; reports from around the world, with guests.</desc>\n";
            out += "    <category lang=\"en\">News</category>\n"
                   "    <rating system=\"VCHIP\"><value>TV-G</value></rating>\n  </programme>\n";
        }
    }
    out += "</tv>\n";
    return out;
}

// The seed is the start time, so another `from` gives other programmes, not the same ones moved.
// Ids are written as they are and must already be valid as XML text.
QByteArray generateGuideDays(const QList<QByteArray> &ids, qint64 from, int days) {
    Random random{quint64(from)};
    // The repeated 60 makes half of the programmes an hour long. The mean is 57.5 minutes, which
    // gives the 25 or so a day.
    static constexpr int lengths[] = {30, 45, 60, 60, 60, 90}; // minutes
    const auto stamp = [](qint64 time) {
        char text[32];
        const time_t t = time_t(time);
        tm utc{};
        gmtime_r(&t, &utc);
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S +0000", &utc);
        return QByteArray(text);
    };
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (const QByteArray &id : ids)
        out += "<channel id=\"" + id + "\"><display-name>" + id + "</display-name></channel>\n";
    for (const QByteArray &id : ids) {
        // With `days` at 0 the end equals the start and only the channels are written.
        const qint64 end = from + days * 86400LL;
        for (qint64 start = from; start < end;) {
            // The last programme is cut at the end of the range: one of 90 minutes that starts 30
            // minutes before it lasts 30.
            const qint64 stop = std::min(start + lengths[random.below(6)] * 60, end);
            out += "<programme start=\"" + stamp(start) + "\" stop=\"" + stamp(stop) +
                   "\" channel=\"" + id + "\"><title>" + words[random.below(14)] + ' ' +
                   words[random.below(14)] + "</title>";
            if (random.percent(30))
                out += QByteArray("<desc>The ") + words[random.below(14)] +
                       " team looks at the day's stories.</desc>";
            out += QByteArray("<category>") + genres[random.below(6)] + "</category>";
            // The xmltv_ns system counts from zero, so "2.7." means season 3, episode 8.
            if (random.percent(20))
                out += "<episode-num system=\"xmltv_ns\">" + QByteArray::number(random.below(9)) +
                       '.' + QByteArray::number(random.below(20)) + ".</episode-num>";
            out += "</programme>\n";
            start = stop;
        }
    }
    return out + "</tv>\n";
}

// Returns fewer ids when the playlist has fewer live channels, and none for a count of 0.
QList<QByteArray> liveGuideIds(const QByteArray &playlist, int count) {
    QList<QByteArray> ids;
    for (qsizetype at = playlist.indexOf("#EXTINF"); at >= 0 && ids.size() < count;
         at = playlist.indexOf("#EXTINF", at + 1)) {
        const QByteArray line = playlist.mid(at, playlist.indexOf('\n', at) - at);
        // The stream address is on a later line. What matches here is the logo path, which
        // onLoopback leaves in place, so this works before and after that call.
        if (!line.contains("/live/")) continue;
        // Skips the seven characters of the attribute name with its equals sign, and the opening
        // quote. The character before `from` is then that quote, single or double, and the id runs
        // to the next one like it.
        const qsizetype from = line.indexOf("tvg-id=") + 8;
        const char quote = line[from - 1];
        ids.append(line.mid(from, line.indexOf(quote, from) - from));
    }
    return ids;
}

namespace {

// A name with some accented letters, escaped as PHP does.
QByteArray phpName(Random &random, int number) {
    QByteArray name = words[random.below(14)];
    name += ' ';
    name += words[random.below(14)];
    // The doubled backslashes put the escapes themselves into the text, which stays plain ASCII; a
    // JSON reader turns them into "été".
    if (random.percent(30)) name += " \\u00e9t\\u00e9";
    name += ' ';
    name += QByteArray::number(number);
    return name;
}

// Ids run from 1 to `count` and are written as strings. Category 1 with the prefix "Live" is named
// "Live US | 1", because the country is picked by i % 10. A count of 0 gives an empty array.
QByteArray categories(const char *prefix, int count) {
    QByteArray out = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += ',';
        out += "{\"category_id\":\"" + QByteArray::number(i) + "\",\"category_name\":\"" + prefix +
               ' ' + countries[i % 10] + " | " + QByteArray::number(i) + "\",\"parent_id\":0}";
    }
    return out + ']';
}

} // namespace

QHash<QString, QByteArray> generateAccount(int live, int movies, int series) {
    // One sequence runs through channels, movies and series in that order, so a different `live`
    // also changes the movies and series.
    Random random(4242);
    QHash<QString, QByteArray> answers;
    answers.insert(QString(),
                   "{\"user_info\":{\"username\":\"user\",\"password\":\"pass\",\"message\":\"\","
                   "\"auth\":1,\"status\":\"Active\",\"exp_date\":\"1893456000\","
                   "\"is_trial\":\"0\",\"active_cons\":\"0\",\"max_connections\":\"1\","
                   "\"allowed_output_formats\":[\"m3u8\",\"ts\"]},\"server_info\":{\"url\":"
                   "\"127.0.0.1\",\"port\":\"80\",\"server_protocol\":\"http\"}}");
    // These counts bound the category draws below (300, 120 and 60). Keep each pair equal, or
    // items will point to categories that do not exist.
    answers.insert(QStringLiteral("get_live_categories"), categories("Live", 300));
    answers.insert(QStringLiteral("get_vod_categories"), categories("Movies", 120));
    answers.insert(QStringLiteral("get_series_categories"), categories("Series", 60));

    QByteArray out;
    out.reserve(qsizetype(live) * 420);
    out += '[';
    for (int i = 1; i <= live; ++i) {
        if (i > 1) out += ',';
        const QByteArray id = QByteArray::number(i);
        // category_id and category_ids are separate draws, so they usually name different
        // categories.
        out += "{\"num\":" + id + ",\"name\":\"" + countries[i % 10] + ": " + phpName(random, i) +
               " HD\",\"stream_type\":\"live\",\"stream_id\":" + id +
               ",\"stream_icon\":\"http:\\/\\/logos.example.com\\/live\\/" + id +
               ".png\",\"epg_channel_id\":\"ch" + id + ".example\",\"added\":\"" +
               QByteArray::number(1500000000 + i) + "\",\"is_adult\":\"0\",\"category_id\":\"" +
               QByteArray::number(1 + random.below(300)) + "\",\"category_ids\":[" +
               QByteArray::number(1 + random.below(300)) +
               "],\"custom_sid\":\"\",\"tv_archive\":0,\"direct_source\":\"\","
               "\"tv_archive_duration\":0}";
    }
    // The closing bracket goes onto a new array, so `out` can be cleared and used again for the
    // next list.
    answers.insert(QStringLiteral("get_live_streams"), out + ']');

    out.clear();
    out += '[';
    for (int i = 1; i <= movies; ++i) {
        if (i > 1) out += ',';
        // Movie ids start at 1000001, which keeps them apart from the channel ids for up to a
        // million channels.
        const QByteArray id = QByteArray::number(1000000 + i);
        // The ratings are independent draws of 0 to 9.9 and 0 to 4.9. A whole value has no
        // decimals: a draw of 70 is written as 7.
        out += "{\"num\":" + QByteArray::number(i) + ",\"name\":\"" + phpName(random, i) + " (" +
               QByteArray::number(1960 + random.below(65)) +
               ")\",\"stream_type\":\"movie\",\"stream_id\":" + id +
               ",\"stream_icon\":\"https:\\/\\/image.example.org\\/t\\/p\\/w600\\/" + id +
               ".jpg\",\"rating\":\"" + QByteArray::number(random.below(100) / 10.0) +
               "\",\"rating_5based\":" + QByteArray::number(random.below(50) / 10.0) +
               ",\"added\":\"" + QByteArray::number(1600000000 + i) +
               "\",\"is_adult\":\"0\",\"category_id\":\"" +
               QByteArray::number(1 + random.below(120)) + "\",\"category_ids\":[" +
               QByteArray::number(1 + random.below(120)) + "],\"container_extension\":\"" +
               (random.percent(70) ? "mkv" : "mp4") +
               "\",\"custom_sid\":null,\"direct_source\":\"\"}";
    }
    answers.insert(QStringLiteral("get_vod_streams"), out + ']');

    out.clear();
    out += '[';
    for (int i = 1; i <= series; ++i) {
        if (i > 1) out += ',';
        const QByteArray id = QByteArray::number(i);
        // Series are numbered from 1 like the channels, but under series_id instead of stream_id.
        out += "{\"num\":" + id + ",\"name\":\"" + phpName(random, i) + "\",\"series_id\":" + id +
               ",\"cover\":\"https:\\/\\/image.example.org\\/t\\/p\\/w600\\/s" + id +
               ".jpg\",\"plot\":\"A family \\u2014 and a secret \\u2014 in the city of " +
               words[random.below(14)] +
               ".\",\"cast\":\"Someone, Someone Else\",\"director\":\"A. Director\","
               "\"genre\":\"" +
               genres[random.below(6)] + "\",\"releaseDate\":\"" +
               QByteArray::number(1990 + random.below(35)) + "-01-01\",\"last_modified\":\"" +
               QByteArray::number(1650000000 + i) + "\",\"rating\":\"" +
               QByteArray::number(random.below(100) / 10.0) +
               "\",\"rating_5based\":3.5,\"backdrop_path\":[\"https:\\/\\/image.example.org\\/b" +
               id +
               ".jpg\"],\"youtube_trailer\":\"\",\"episode_run_time\":\"45\","
               "\"category_id\":\"" +
               QByteArray::number(1 + random.below(60)) + "\",\"category_ids\":[" +
               QByteArray::number(1 + random.below(60)) + "]}";
    }
    answers.insert(QStringLiteral("get_series"), out + ']');
    return answers;
}

// The two hosts must stay spelled as generatePlaylist writes them. `base` must not end in a slash,
// since the new paths begin with one. Stream addresses are left alone.
QByteArray onLoopback(QByteArray playlist, const QString &base) {
    const QByteArray local = base.toUtf8();
    return playlist.replace("http://guide.example.net", local + "/guide")
        .replace("http://img.example.net", local + "/img");
}

long processMemoryKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // The colon makes the whole field name match, not just the beginning of a longer one.
    const QByteArray prefix = QByteArray(field) + ':';
    // A line such as "VmRSS:   123456 kB" loses its name and outer blanks, and the part before the
    // next space gives 123456.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

std::optional<QProcessEnvironment> profileWithPlaylist(const QString &build, const QString &profile,
                                                       const QString &name, const QString &url) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same environment is used for saving here and returned to the caller, so a player started
    // with it opens the profile that holds the playlist.
    environment.insert(QStringLiteral("JEL_PROFILE"), profile);
    environment.insert(QStringLiteral("JEL_LOG_STARTUP"), QStringLiteral("1"));
    QProcess adding;
    adding.setProcessEnvironment(environment);
    // The tool takes a file name, so it is given its own standard input and no temporary file is
    // needed.
    adding.start(build + QStringLiteral("/jel-inspect"),
                 {QStringLiteral("add-source"), QStringLiteral("/dev/stdin")});
    adding.write(QJsonDocument(QJsonObject{{QStringLiteral("name"), name},
                                           {QStringLiteral("kind"), QStringLiteral("m3u")},
                                           {QStringLiteral("url"), url}})
                     .toJson(QJsonDocument::Compact));
    // Ends the input; without it the tool would go on waiting for more after the JSON.
    adding.closeWriteChannel();
    // Waiting in one go would block this thread and with it a loopback server that the tool may be
    // asking. Short waits with event processing in between let both proceed.
    while (!adding.waitForFinished(10))
        QCoreApplication::processEvents();
    if (adding.exitCode() != 0) {
        std::fprintf(stderr, "The playlist could not be saved: %s\n",
                     adding.readAllStandardError().constData());
        return std::nullopt;
    }
    return environment;
}

} // namespace jel::bench
